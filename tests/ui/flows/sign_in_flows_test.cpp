// Sign-in through the root state: git's http-backend behind basic
// authentication, the flows' own prompts answering for the user.

#include "flow_fixture.h"

#include "support/git_http_server.h"

using namespace corvane;
using namespace corvane::test;

namespace {

const QString kUser = QStringLiteral("ann");
const QString kToken = QStringLiteral("tok-7730-secret");

struct SignInRemote {
    QTemporaryDir root;
    std::unique_ptr<GitHttpServer> server;
    SignInRemote()
    {
        runGit(root.path(), {"init", "-q", "--bare", "-b", "main", "project.git"});
        TempRepo seed;
        seed.write("readme.txt", "hello\n").commit("first");
        seed.git({"push", "-q", root.filePath(QStringLiteral("project.git")), "main"});
        server = std::make_unique<GitHttpServer>(root.path(), kUser, kToken);
    }
    QString url() const { return server->url(QStringLiteral("project.git")); }
    QString main() const
    {
        return runGit(root.filePath(QStringLiteral("project.git")), {"rev-parse", "main"}).out.trimmed();
    }
};

// The clone dialog's flow into `parent`, the user answering `answers`.
void cloneInto(
    FlowFixture &f, const SignInRemote &remote, const QString &parent, std::deque<std::optional<QString>> answers)
{
    ASSERT_NE(remote.server->port(), 0);
    f.prompts.clones = {CloneRequest {remote.url(), parent}};
    f.prompts.signIns = std::move(answers);
    await(f.state->showCloneDialog(QString()));
}

} // namespace

TEST(SignInFlow, CloneAndPushAskTheUserAndACancelIsReportedAsSuch)
{
    SignInRemote remote;
    QTemporaryDir parent;
    FlowFixture f;
    cloneInto(f, remote, parent.path(), {kUser, kToken});
    ASSERT_TRUE(f.state->repository()) << f.state->statusMessage().toStdString();
    EXPECT_EQ(f.state->statusMessage(), QStringLiteral("repositoryCloned"));
    ASSERT_EQ(f.prompts.signInQuestions.size(), 2);
    EXPECT_EQ(f.prompts.signInQuestions.at(0).kind, PromptKind::UserName);
    EXPECT_EQ(f.prompts.signInQuestions.at(1).kind, PromptKind::Password);

    const QString clone = f.state->repository()->path;
    QFile file(clone + QStringLiteral("/second.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("2\n");
    file.close();
    runGit(clone, {"add", "second.txt"});
    runGit(clone, {"commit", "-q", "-m", "second"});
    const QString before = remote.main();

    // Cancel: no failure, nothing logged, the remote unchanged.
    f.prompts.signIns = {std::nullopt};
    await(f.state->push());
    EXPECT_EQ(f.state->statusMessage(), QStringLiteral("signInCancelled"));
    EXPECT_FALSE(f.state->statusIsError());
    EXPECT_TRUE(f.state->recentErrors().isEmpty());
    EXPECT_EQ(remote.main(), before);

    // A wrong token: git's own failure, and the token shown nowhere.
    const QString wrong = QStringLiteral("wrong-token-3391");
    f.prompts.signIns = {kUser, wrong};
    await(f.state->push());
    EXPECT_TRUE(f.state->statusIsError());
    EXPECT_TRUE(f.state->statusMessage().contains(QStringLiteral("Authentication failed")))
        << f.state->statusMessage().toStdString();
    EXPECT_FALSE(f.state->statusMessage().contains(wrong));
    for (const RecentError &error : f.state->recentErrors())
        EXPECT_FALSE(error.message.contains(wrong));
    EXPECT_FALSE(f.savedSettings().contains(wrong.toUtf8()));
    EXPECT_EQ(remote.main(), before);

    // The next attempt asks again and goes through.
    f.prompts.signIns = {kUser, kToken};
    await(f.state->push());
    EXPECT_EQ(f.state->statusMessage(), QStringLiteral("changesPushed"));
    EXPECT_EQ(remote.main(), runGit(clone, {"rev-parse", "HEAD"}).out.trimmed());
    EXPECT_EQ(f.prompts.signInQuestions.size(), 7);
}

TEST(SignInFlow, ACloneWhoseSignInIsCancelledLeavesNothingAndSaysSo)
{
    SignInRemote remote;
    QTemporaryDir parent;
    FlowFixture f;
    cloneInto(f, remote, parent.path(), {kUser, std::nullopt});
    EXPECT_FALSE(f.state->repository());
    EXPECT_EQ(f.state->statusMessage(), QStringLiteral("signInCancelled"));
    EXPECT_FALSE(f.state->statusIsError());
    EXPECT_TRUE(QDir(parent.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}
