// Corvane's executable as git's askpass program, run as a real process: it
// prints an answer only when the running Corvane gave one, and otherwise
// nothing at all, so git never takes an error for a password.

#include "core/git/sign_in.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <qcorotimer.h>

#include <gtest/gtest.h>

#include <optional>

namespace corvane::test {
namespace {

// Outcome of one helper run: the exit code, or -1 when the process did not end normally, and every
// byte it wrote to standard output.
struct HelperRun {
    int exitCode = -1;
    QByteArray out;
};

// Runs the helper with `variables` and the prompt, serving the event loop
// meanwhile (the server lives in this process).
HelperRun runHelper(const QMap<QString, QString> &variables, const QString &prompt)
{
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both variables are removed from the inherited environment first, so the helper sees only
    // what `variables` sets, and a case that leaves one out (the "no secret" case) really runs
    // without it.
    env.remove(QString::fromLatin1(askpass::kSocketVariable));
    env.remove(QString::fromLatin1(askpass::kSecretVariable));
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        env.insert(it.key(), it.value());
    helper.setProcessEnvironment(env);
    // The prompt is the only argument, as git passes it to an askpass program.
    helper.start(QStringLiteral(CORVANE_BINARY), {prompt});
    // qWaitFor keeps processing events while it polls, which the in-process PromptServer needs in
    // order to accept and answer the helper; a blocking wait would stall it until the 60 s limit.
    const bool finished = QTest::qWaitFor([&] { return helper.state() == QProcess::NotRunning; }, 60000);
    EXPECT_TRUE(finished) << "the helper did not exit";
    // A helper that never exits is killed, so the test reports a failure instead of leaving the
    // process running.
    if (!finished) {
        helper.kill();
        helper.waitForFinished();
    }
    // A crash or kill is reported as -1 rather than as whatever exitCode() holds.
    return {helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1, helper.readAllStandardOutput()};
}

// Records each question in `asked` and resolves at once with `answer`. The responder passes
// `answer` by value when a question arrives, so later changes to it in the test decide the next
// run.
QCoro::Task<std::optional<QString>> answerWith(
    std::optional<QString> answer, QList<SignInQuestion> *asked, SignInQuestion question)
{
    asked->append(question);
    co_return answer;
}

TEST(AskpassProgram, PrintsTheAnswerOnlyWhenCorvaneGaveOne)
{
    PromptServer server;
    ASSERT_TRUE(server.listening());
    QList<SignInQuestion> asked;
    // The space inside the token checks that the whole answer is printed verbatim, not cut at the
    // first word.
    std::optional<QString> answer = QStringLiteral("tok en-42");
    server.setResponder([&](SignInQuestion question) { return answerWith(answer, &asked, std::move(question)); });
    const QString secret = server.openSession();
    const QString prompt = QStringLiteral("Password for 'https://ann@example.com': ");

    const HelperRun answered = runHelper(server.environmentFor(secret), prompt);
    EXPECT_EQ(answered.exitCode, 0);
    // Exactly the answer followed by one newline.
    EXPECT_EQ(answered.out, QByteArray("tok en-42\n"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().prompt, prompt);
    EXPECT_EQ(asked.first().kind, PromptKind::Password);

    // A server that takes the connection and closes it at once.
    QLocalServer closing;
    // Holds the closing server's socket and the path "nobody", where nothing ever listens.
    QTemporaryDir place;
    ASSERT_TRUE(closing.listen(place.filePath(QStringLiteral("closing"))));
    // Every pending connection is aborted at once, so the helper sees its connection drop before
    // any answer.
    QObject::connect(&closing, &QLocalServer::newConnection, &closing, [&] {
        while (QLocalSocket *socket = closing.nextPendingConnection()) {
            socket->abort();
            socket->deleteLater();
        }
    });

    QMap<QString, QString> wrongSecret = server.environmentFor(secret);
    // Same socket, but the first four characters of the secret are overwritten while its length
    // stays the same.
    wrongSecret.insert(QString::fromLatin1(askpass::kSecretVariable), QString(secret).replace(0, 4, "0000"));
    QMap<QString, QString> noCorvane = server.environmentFor(secret);
    noCorvane.insert(QString::fromLatin1(askpass::kSocketVariable), place.filePath(QStringLiteral("nobody")));
    QMap<QString, QString> closedSocket = server.environmentFor(secret);
    closedSocket.insert(QString::fromLatin1(askpass::kSocketVariable), closing.fullServerName());
    QMap<QString, QString> noSecret = server.environmentFor(secret);
    noSecret.remove(QString::fromLatin1(askpass::kSecretVariable));

    // Each case must exit non-zero and print nothing.
    const struct {
        const char *label;
        QMap<QString, QString> variables;
    } failures[] = {
        {"wrong secret", wrongSecret},
        {"no running Corvane", noCorvane},
        {"closed socket", closedSocket},
        {"no secret", noSecret},
    };
    for (const auto &c : failures) {
        // Labels any failure below with the case it came from.
        SCOPED_TRACE(c.label);
        const HelperRun run = runHelper(c.variables, prompt);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    // The wrong secret reached nobody.
    EXPECT_EQ(asked.size(), 1);

    // Cancelled by the user, and a session that has ended.
    answer.reset();
    // With `answer` reset the responder resolves to no value, which the helper must treat as a
    // cancel; this question is still recorded, bringing `asked` to 2.
    const HelperRun cancelled = runHelper(server.environmentFor(secret), prompt);
    EXPECT_NE(cancelled.exitCode, 0);
    EXPECT_TRUE(cancelled.out.isEmpty());
    // Expected to return true here, after a cancel, unlike the timed-out session in the next test.
    EXPECT_TRUE(server.closeSession(secret));
    // The responder would answer "late", but after closeSession the helper must be refused before
    // any question is asked, so `asked` stays at 2.
    answer = QStringLiteral("late");
    const HelperRun ended = runHelper(server.environmentFor(secret), prompt);
    EXPECT_NE(ended.exitCode, 0);
    EXPECT_TRUE(ended.out.isEmpty());
    EXPECT_EQ(asked.size(), 2);
}

TEST(AskpassProgram, AQuestionNotAnsweredInTimeIsWithdrawn)
{
    PromptServer server;
    // Questions unanswered after 200 ms are withdrawn.
    server.setAnswerTimeLimit(std::chrono::milliseconds(200));
    std::shared_ptr<PromptWithdrawal> seen;
    // The user never answers; the question goes away by itself.
    server.setResponder([&](SignInQuestion question) -> QCoro::Task<std::optional<QString>> {
        // Kept so the test can check the withdrawal after the helper has exited.
        seen = question.withdrawal;
        // The withdrawal is a coroutine parameter, so it is copied into the coroutine frame and
        // outlives this lambda call. The loop polls every 20 ms and only finishes after the
        // withdrawal, so its "too late" answer always comes after the limit and must not be
        // printed.
        return [](std::shared_ptr<PromptWithdrawal> withdrawal) -> QCoro::Task<std::optional<QString>> {
            while (!withdrawal->withdrawn())
                co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            co_return QStringLiteral("too late");
        }(question.withdrawal);
    });
    const QString secret = server.openSession();
    const HelperRun run = runHelper(server.environmentFor(secret), QStringLiteral("Username for 'x': "));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    ASSERT_TRUE(seen);
    // The server itself marked the question withdrawn when the 200 ms passed.
    EXPECT_TRUE(seen->withdrawn());
    // Running out of time is not the user's cancel.
    EXPECT_FALSE(server.closeSession(secret));
}

} // namespace
} // namespace corvane::test
