// Sign-in through Corvane's own askpass: git's http-backend behind basic
// authentication on 127.0.0.1, the real git, the test program itself as the
// askpass helper, and a scripted user answering the questions.

#include "core/git/git_service.h"
#include "core/git/sign_in.h"

#include "support/await.h"
#include "support/git_http_server.h"
#include "support/temp_repo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <qcorotimer.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace corvane::test {
namespace {

const QString kUser = QStringLiteral("ann");
const QString kToken = QStringLiteral("tok-5521-secret");

TEST(PromptKindTest, ClassifiesWhatGitAndSshAsk)
{
    const struct {
        const char *prompt;
        PromptKind kind;
    } cases[] = {
        {"Username for 'https://example.com': ", PromptKind::UserName},
        {"Password for 'https://ann@example.com': ", PromptKind::Password},
        {"ann@example.com's password: ", PromptKind::Password},
        {"Enter passphrase for key '/home/ann/.ssh/id_ed25519': ", PromptKind::Passphrase},
        {"The authenticity of host '[127.0.0.1]:2222 ([127.0.0.1]:2222)' can't be established.\n"
         "ED25519 key fingerprint is SHA256:3q2+7w.\nThis key is not known by any other names.\n"
         "Are you sure you want to continue connecting (yes/no/[fingerprint])? ",
            PromptKind::HostKey},
        {"Please type 'yes', 'no' or the fingerprint: ", PromptKind::HostKey},
        {"Confirm user presence for key ED25519-SK SHA256:abc", PromptKind::Other},
    };
    for (const auto &c : cases)
        EXPECT_EQ(classifyPrompt(QString::fromUtf8(c.prompt)), c.kind) << c.prompt;
    EXPECT_FALSE(isSecretPrompt(PromptKind::UserName));
    EXPECT_TRUE(isSecretPrompt(PromptKind::Password));
    EXPECT_TRUE(isSecretPrompt(PromptKind::Passphrase));
    // An unknown question may well want a secret.
    EXPECT_TRUE(isSecretPrompt(PromptKind::Other));
}

// The user at the keyboard: answers from a script (nothing = Cancel), after a
// moment of thought, and keeps count of what was asked.
struct ScriptedUser {
    std::deque<std::optional<QString>> answers;
    QList<SignInQuestion> asked;
    int onScreen = 0;
    int mostOnScreen = 0;
    // Keeps the question open until it is withdrawn instead of answering.
    bool waitForWithdrawal = false;
    // Answers from the question itself instead of the script.
    std::function<std::optional<QString>(const SignInQuestion &)> decide;

    PromptServer::Responder responder()
    {
        return [this](SignInQuestion question) { return answer(this, std::move(question)); };
    }

    static QCoro::Task<std::optional<QString>> answer(ScriptedUser *user, SignInQuestion question)
    {
        user->asked.append(question);
        user->mostOnScreen = std::max(user->mostOnScreen, ++user->onScreen);
        if (user->waitForWithdrawal) {
            while (!question.withdrawal->withdrawn())
                co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        } else {
            // Long enough for a second question to arrive meanwhile.
            co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        }
        --user->onScreen;
        if (user->decide)
            co_return user->decide(question);
        if (user->answers.empty())
            co_return std::nullopt;
        std::optional<QString> next = user->answers.front();
        user->answers.pop_front();
        co_return next;
    }

    QList<PromptKind> kinds() const
    {
        QList<PromptKind> out;
        for (const SignInQuestion &question : asked)
            out.append(question.kind);
        return out;
    }
};

class HttpSignInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid() && work.isValid());
        runGit(root.path(), {"init", "-q", "--bare", "-b", "main", "project.git"});
        TempRepo seed;
        seed.write("readme.txt", "hello\n").commit("first");
        seed.git({"push", "-q", root.filePath(QStringLiteral("project.git")), "main"});
        server = std::make_unique<GitHttpServer>(root.path(), kUser, kToken);
        ASSERT_NE(server->port(), 0);
        url = server->url(QStringLiteral("project.git"));
        prompts = std::make_shared<PromptServer>();
        ASSERT_TRUE(prompts->listening());
        prompts->setResponder(user.responder());
        git = makeService();
        git->runner().signIn = prompts;
    }

    GitResult clone() { return await(git->clone(url, work.path())); }
    QString clonePath() const { return work.filePath(QStringLiteral("project")); }
    QString remoteMain() const
    {
        return runGit(root.filePath(QStringLiteral("project.git")), {"rev-parse", "main"}).out.trimmed();
    }

    QTemporaryDir root;
    QTemporaryDir work;
    std::unique_ptr<GitHttpServer> server;
    QString url;
    std::shared_ptr<PromptServer> prompts;
    std::unique_ptr<GitService> git;
    ScriptedUser user;
};

TEST_F(HttpSignInTest, CloneFetchAndPushAskAndSucceed)
{
    user.answers = {kUser, kToken};
    const GitResult cloned = clone();
    ASSERT_TRUE(cloned.ok()) << cloned.message().toStdString();
    EXPECT_EQ(user.kinds(), (QList<PromptKind> {PromptKind::UserName, PromptKind::Password}));
    EXPECT_TRUE(user.asked.at(0).prompt.contains(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(QFile::exists(clonePath() + QStringLiteral("/readme.txt")));

    // Nothing keeps the answer: without a credential helper git asks again.
    user.answers = {kUser, kToken};
    const GitResult fetched = await(git->fetch(clonePath()));
    ASSERT_TRUE(fetched.ok()) << fetched.message().toStdString();
    EXPECT_EQ(user.asked.size(), 4);

    QFile file(clonePath() + QStringLiteral("/second.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("2\n");
    file.close();
    runGit(clonePath(), {"add", "second.txt"});
    runGit(clonePath(), {"commit", "-q", "-m", "second"});
    user.answers = {kUser, kToken};
    const GitResult pushed = await(git->push(clonePath()));
    ASSERT_TRUE(pushed.ok()) << pushed.message().toStdString();
    EXPECT_EQ(user.asked.size(), 6);
    EXPECT_EQ(remoteMain(), runGit(clonePath(), {"rev-parse", "HEAD"}).out.trimmed());
    // The answers never come back in what is shown.
    for (const GitResult &result : {cloned, fetched, pushed})
        EXPECT_FALSE(result.message().contains(kToken));
}

TEST_F(HttpSignInTest, WrongPasswordFailsWithGitsMessageAndTheNextAttemptAsksAgain)
{
    const QString wrong = QStringLiteral("not-the-token-88");
    user.answers = {kUser, wrong};
    const GitResult failed = clone();
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(failed.signInCancelled);
    EXPECT_TRUE(failed.message().contains(QStringLiteral("Authentication failed"))) << failed.message().toStdString();
    EXPECT_FALSE(failed.message().contains(wrong));
    EXPECT_FALSE(QFileInfo::exists(clonePath()));

    user.answers = {kUser, kToken};
    const GitResult cloned = clone();
    ASSERT_TRUE(cloned.ok()) << cloned.message().toStdString();
    EXPECT_EQ(user.asked.size(), 4);
}

TEST_F(HttpSignInTest, CancelIsReportedAsSignInCancelled)
{
    // Cancel at the first question, and at the second.
    const QList<std::deque<std::optional<QString>>> scripts {{std::nullopt}, {kUser, std::nullopt}};
    for (const auto &script : scripts) {
        user.answers = script;
        const GitResult result = clone();
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.signInCancelled) << result.message().toStdString();
        EXPECT_FALSE(result.cancelled);
        EXPECT_FALSE(QFileInfo::exists(clonePath()));
    }
    // A later failure of another kind is not taken for a cancel.
    user.answers = {kUser, QStringLiteral("wrong")};
    const GitResult failed = clone();
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(failed.signInCancelled);
}

TEST_F(HttpSignInTest, QuestionsFromTwoGitProcessesComeOneAtATime)
{
    QTemporaryDir second;
    ASSERT_TRUE(second.isValid());
    // Which git asks first is up to them.
    user.decide = [](const SignInQuestion &question) {
        return std::optional<QString>(question.kind == PromptKind::UserName ? kUser : kToken);
    };
    QCoro::Task<GitResult> first = git->clone(url, work.path());
    QCoro::Task<GitResult> other = git->clone(url, second.path());
    const GitResult a = await(std::move(first));
    const GitResult b = await(std::move(other));
    EXPECT_TRUE(a.ok()) << a.message().toStdString();
    EXPECT_TRUE(b.ok()) << b.message().toStdString();
    EXPECT_EQ(user.asked.size(), 4);
    EXPECT_EQ(user.mostOnScreen, 1);
}

TEST_F(HttpSignInTest, AnUnansweredQuestionIsWithdrawnAndGitFails)
{
    prompts->setAnswerTimeLimit(std::chrono::milliseconds(300));
    user.waitForWithdrawal = true;
    user.answers = {kUser};
    const GitResult result = clone();
    EXPECT_FALSE(result.ok());
    // Nobody cancelled: git's own failure is what is reported.
    EXPECT_FALSE(result.signInCancelled);
    ASSERT_EQ(user.asked.size(), 1);
    EXPECT_TRUE(user.asked.first().withdrawal->withdrawn());
}

TEST_F(HttpSignInTest, StoredCredentialsAskNothing)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QMap<QString, QString> environment = pinnedEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    runGitWith(environment, home.path(), {"config", "--global", "credential.helper", "store"});
    QFile stored(home.filePath(QStringLiteral(".git-credentials")));
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.write(QStringLiteral("http://%1:%2@127.0.0.1:%3\n").arg(kUser, kToken).arg(server->port()).toUtf8());
    stored.close();
    git->setEnvironment(environment);

    const GitResult cloned = clone();
    ASSERT_TRUE(cloned.ok()) << cloned.message().toStdString();
    EXPECT_TRUE(user.asked.isEmpty());
}

TEST_F(HttpSignInTest, AnAskpassOfTheUsersOwnIsKept)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString script = home.filePath(QStringLiteral("my-askpass"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\ncase \"$1\" in Username*) echo %1;; *) echo %2;; esac\n")
                   .arg(kUser, kToken)
                   .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    enum class Where { Environment, SshEnvironment, Configuration };
    for (Where where : {Where::Environment, Where::SshEnvironment, Where::Configuration}) {
        SCOPED_TRACE(int(where));
        QMap<QString, QString> environment = pinnedEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        QFile::remove(home.filePath(QStringLiteral(".gitconfig")));
        if (where == Where::Environment)
            environment.insert(QStringLiteral("GIT_ASKPASS"), script);
        else if (where == Where::SshEnvironment)
            environment.insert(QStringLiteral("SSH_ASKPASS"), script);
        else
            runGitWith(environment, home.path(), {"config", "--global", "core.askPass", script});
        git->setEnvironment(environment);
        QDir(clonePath()).removeRecursively();

        const GitResult cloned = clone();
        EXPECT_TRUE(cloned.ok()) << cloned.message().toStdString();
        EXPECT_TRUE(user.asked.isEmpty());
    }
}

} // namespace
} // namespace corvane::test
