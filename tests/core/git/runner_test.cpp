#include "core/git/git_service.h"
#include "core/git/process_run.h"
#include "support/await.h"
#include "support/temp_repo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace corvane;
using namespace corvane::test;
using namespace std::chrono_literals;

namespace {

GitResult runIn(GitService &service, const QString &repo, const QStringList &args, RunOptions options = {})
{
    return await(service.sharedRunner()->git(repo, args, options));
}

// Live (non-zombie) processes whose command line contains `marker`.
QStringList liveProcessesWith(const QByteArray &marker)
{
    QStringList found;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString dir = it.next();
        QFile cmdline(dir + QStringLiteral("/cmdline"));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray command = cmdline.readAll().replace('\0', ' ');
        if (!command.contains(marker))
            continue;
        QFile stat(dir + QStringLiteral("/stat"));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray text = stat.readAll();
            const qsizetype close = text.lastIndexOf(')');
            if (close > 0 && text.mid(close + 2, 1) == "Z")
                continue;
        }
        found << dir + QStringLiteral(": ") + QString::fromUtf8(command);
    }
    return found;
}

// Polls until no live process carries `marker`; false (with the survivors
// in `survivors`) when some are still there at the deadline.
bool allGone(const QByteArray &marker, QStringList *survivors = nullptr)
{
    QDeadlineTimer deadline(30s);
    QStringList live = liveProcessesWith(marker);
    while (!live.isEmpty() && !deadline.hasExpired()) {
        QThread::msleep(20);
        live = liveProcessesWith(marker);
    }
    if (survivors)
        *survivors = live;
    return live.isEmpty();
}

QByteArray commandName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
}

} // namespace

TEST(GitCandidates, KeepsFirstSeenOrderAndAppendsFallbackOnce)
{
    struct Case {
        const char *path;
        QStringList expected;
    };
    const Case cases[] = {
        {"/a:/b", {"/a/git", "/b/git", "/usr/bin/git"}},
        {"/a::/a:/b", {"/a/git", "/b/git", "/usr/bin/git"}},
        {"/usr/bin:/a", {"/usr/bin/git", "/a/git"}},
        {"", {"/usr/bin/git"}},
    };
    for (const Case &c : cases) {
        GitRunner runner;
        runner.environment.insert(QStringLiteral("PATH"), QString::fromUtf8(c.path));
        EXPECT_EQ(runner.gitCandidates(), c.expected) << c.path;
    }
}

TEST(GitRunner, FindsGitAndRemembersIt)
{
    auto service = makeService();
    const GitResult check = await(service->checkGitInstallation());
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_TRUE(check.stdOut.startsWith(QStringLiteral("git version"))) << check.stdOut.toStdString();
    ASSERT_TRUE(service->resolvedGitPath().has_value());
    EXPECT_TRUE(service->resolvedGitPath()->endsWith(QStringLiteral("/git")));
}

TEST(GitRunner, NoUsableGitGives127WithTheChecksMessage)
{
    TempRepo repo;
    auto service = makeService();
    auto env = pinnedEnvironment();
    env.insert(QStringLiteral("PATH"), repo.file(QStringLiteral("no-such-dir")));
    service->setEnvironment(env);
    service->runner().fallbackGitPath = repo.file(QStringLiteral("missing/git"));

    const GitResult check = await(service->checkGitInstallation());
    EXPECT_EQ(check.exitCode, 127);
    EXPECT_FALSE(check.message().isEmpty());
    EXPECT_FALSE(service->resolvedGitPath().has_value());

    const GitResult status = runIn(*service, repo.path(), {"status"});
    EXPECT_EQ(status.exitCode, 127);
    EXPECT_EQ(status.message(), check.message());
    EXPECT_THROW(await(service->load(repo.path())), GitError);
}

TEST(GitRunner, ForgetsAGitThatStoppedWorking)
{
    auto service = makeService();
    service->runner().resolvedGitPath = QStringLiteral("/nonexistent/git");
    const GitResult check = await(service->checkGitInstallation());
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_NE(service->resolvedGitPath(), std::optional<QString>(QStringLiteral("/nonexistent/git")));
}

TEST(GitRunner, ChildGetsNoInputNoPromptAndTheExtraEnvironment)
{
    TempRepo repo;
    auto service = makeService();
    auto env = pinnedEnvironment();
    env.insert(QStringLiteral("CORVANE_TEST_MARK"), QStringLiteral("mark-42"));
    service->setEnvironment(env);

    // `cat` would wait forever on an open standard input.
    const GitResult cat = runIn(*service, repo.path(), {"-c", "alias.readin=!cat", "readin"});
    EXPECT_EQ(cat.exitCode, 0);
    EXPECT_TRUE(cat.stdOut.isEmpty());

    const GitResult vars
        = runIn(*service, repo.path(), {"-c", "alias.vars=!printenv GIT_TERMINAL_PROMPT CORVANE_TEST_MARK", "vars"});
    EXPECT_EQ(vars.stdOut, QStringLiteral("0\nmark-42\n")) << vars.exitCode << vars.stdErr.toStdString();
}

TEST(GitRunner, HungCommandIsKilledWithItsWholeTree)
{
    TempRepo repo;
    auto service = makeService();
    service->setCommandTimeout(1s);
    const QByteArray marker = "599.7531";
    const GitResult result = runIn(*service, repo.path(), {"-c", "alias.hang=!sleep 599.7531; echo done", "hang"});
    EXPECT_EQ(result.exitCode, 124);
    EXPECT_EQ(result.stdErr, QStringLiteral("Git-команда не завершилась за 1 сек."));
    EXPECT_TRUE(result.stdOut.isEmpty());
    QStringList survivors;
    EXPECT_TRUE(allGone(marker, &survivors)) << survivors.join('\n').toStdString();
}

// Helpers that escape a walk of the process tree: one whose parent exits at
// once (it is handed to init), one that opens a session of its own. The
// time limit still ends every one of them.
TEST(GitRunner, TimeLimitEndsEveryProcessGitStarted)
{
    TempRepo repo;
    auto service = makeService();
    service->setCommandTimeout(5s);
    const QString started = repo.file(QStringLiteral("started"));
    const QString script = QStringLiteral("!(sleep 597.2468 &); setsid sleep 597.2469 & sleep 597.2470 & touch '%1'; "
                                          "wait")
                               .arg(started);
    const GitResult result = runIn(*service, repo.path(), {"-c", "alias.spawn=" + script, "spawn"});
    EXPECT_EQ(result.exitCode, 124) << result.stdErr.toStdString();
    EXPECT_TRUE(QFile::exists(started)) << "the helpers had not started when the limit struck";
    QStringList survivors;
    EXPECT_TRUE(allGone("597.24", &survivors)) << survivors.join('\n').toStdString();
}

// Cancel ends git and every helper it started, as the time limit does, and
// is reported as cancelled rather than as git's failure.
TEST(GitRunner, CancelEndsEveryProcessGitStarted)
{
    TempRepo repo;
    auto service = makeService();
    const QString started = repo.file(QStringLiteral("started"));
    const QString script = QStringLiteral("!(sleep 596.1357 &); setsid sleep 596.1358 & sleep 596.1359 & touch '%1'; "
                                          "wait")
                               .arg(started);
    RunOptions options;
    options.cancellation = std::make_shared<Cancellation>();
    QCoro::Task<GitResult> running
        = service->sharedRunner()->git(repo.path(), {"-c", "alias.spawn=" + script, "spawn"}, options);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(started); }, 30000)) << "the helpers never started";
    options.cancellation->cancel();
    const GitResult result = await(std::move(running));
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.exitCode, exitcode::Cancelled);
    EXPECT_EQ(result.message(), kCancelledMessage);
    QStringList survivors;
    EXPECT_TRUE(allGone("596.135", &survivors)) << survivors.join('\n').toStdString();
}

// A command that keeps printing outlives a time limit counted from its
// last output; one that falls silent is still ended by it.
TEST(GitRunner, IdleTimeLimitSparesACommandThatKeepsReporting)
{
    TempRepo repo;
    auto service = makeService();
    service->setCommandTimeout(2s);
    const struct {
        const char *name;
        const char *script;
        int exitCode;
    } cases[] = {
        {"reporting", "!for i in $(seq 40); do echo tick >&2; sleep 0.1; done; echo finished", 0},
        {"silent", "!echo started >&2; sleep 595.2468", exitcode::TimedOut},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.limitIdleTimeOnly = true;
        const GitResult result = runIn(
            *service, repo.path(), {"-c", QStringLiteral("alias.run=") + QLatin1String(c.script), "run"}, options);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.stdErr.toStdString();
    }
    EXPECT_TRUE(allGone("595.2468"));
}

TEST(GitRunner, ExitCodeAndStandardErrorPassThrough)
{
    TempRepo repo;
    auto service = makeService();
    const GitResult result = runIn(*service, repo.path(), {"rev-parse", "--verify", "no-such-ref"});
    EXPECT_EQ(result.exitCode, 128);
    EXPECT_TRUE(result.stdErr.contains(QStringLiteral("fatal")));
    EXPECT_EQ(result.message(), result.stdErr.trimmed());
}

TEST(GitRunner, NonUtf8NameStopsAnUncappedRead)
{
    TempRepo repo;
    const QByteArray name = QFile::encodeName(repo.path()) + "/bad-\xff\xfe.txt";
    const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    auto service = makeService();
    const GitResult result = runIn(*service, repo.path(), {"ls-files", "--others", "-z"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.stdOut.isEmpty());
    EXPECT_EQ(result.stdErr, kNotUtf8Message);

    // With a cap the same bytes are replaced instead.
    RunOptions capped;
    capped.maxOutputBytes = 1000;
    const GitResult lenient = runIn(*service, repo.path(), {"ls-files", "--others", "-z"}, capped);
    EXPECT_EQ(lenient.exitCode, 0);
    EXPECT_TRUE(lenient.stdOut.contains(QChar(QChar::ReplacementCharacter)));
    ::unlink(name.constData());
}

TEST(GitRunner, OutputCapKeepsExactlyTheCap)
{
    TempRepo repo;
    const QByteArray content(1000, 'x');
    repo.write("blob.txt", content);
    const QString blob = repo.git({"hash-object", "-w", "blob.txt"}).trimmed();
    auto service = makeService();

    struct Case {
        qint64 cap;
        bool truncated;
        qsizetype kept;
    };
    for (const Case &c :
        {Case {1000, false, 1000}, Case {999, true, 999}, Case {0, true, 0}, Case {5000, false, 1000}}) {
        RunOptions options;
        options.maxOutputBytes = c.cap;
        options.rawOutput = true;
        const GitResult result = runIn(*service, repo.path(), {"cat-file", "blob", blob}, options);
        EXPECT_EQ(result.exitCode, 0) << c.cap << result.stdErr.toStdString();
        EXPECT_EQ(result.truncated, c.truncated) << c.cap;
        ASSERT_TRUE(result.stdoutBytes.has_value());
        EXPECT_EQ(result.stdoutBytes->size(), c.kept) << c.cap;
        EXPECT_TRUE(result.stdOut.isEmpty());
    }
}

TEST(GitRunner, CapInsideAMultiByteCharacterDecodesWithReplacement)
{
    TempRepo repo;
    repo.write("utf.txt", "a\xc3\xa9"); // "aé": the é takes two bytes
    const QString blob = repo.git({"hash-object", "-w", "utf.txt"}).trimmed();
    auto service = makeService();
    RunOptions options;
    options.maxOutputBytes = 2;
    const GitResult result = runIn(*service, repo.path(), {"cat-file", "blob", blob}, options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.truncated);
    EXPECT_EQ(result.stdOut, QStringLiteral("a") + QChar(QChar::ReplacementCharacter));
}

TEST(AppendCapped, DropsOnlyWhatIsAboveTheCap)
{
    QByteArray kept;
    EXPECT_FALSE(appendCapped(kept, "abc", 5));
    EXPECT_TRUE(appendCapped(kept, "def", 5));
    EXPECT_EQ(kept, "abcde");
    EXPECT_TRUE(appendCapped(kept, "g", 5));
    EXPECT_EQ(kept, "abcde");
    QByteArray unlimited;
    EXPECT_FALSE(appendCapped(unlimited, QByteArray(10, 'z'), std::nullopt));
    EXPECT_EQ(unlimited.size(), 10);
}

TEST(RedactCredentials, HidesUserPartsOfUrlsOnly)
{
    struct Case {
        const char *input;
        const char *expected;
    };
    const Case cases[] = {
        {"https://user:secret@example.com/r.git", "https://***@example.com/r.git"},
        {"http://token@example.com/r", "http://***@example.com/r"},
        {"HTTPS://User:Pw@Example.com/r", "HTTPS://***@Example.com/r"},
        {"ssh://git@example.com/r.git", "ssh://***@example.com/r.git"},
        {"git+ssh://me@example.com:22/r", "git+ssh://***@example.com:22/r"},
        {"fatal: could not read from 'https://a:b@h/x' and ssh://c@h2/y",
            "fatal: could not read from 'https://***@h/x' and ssh://***@h2/y"},
        {"git@github.com:owner/repo.git", "git@github.com:owner/repo.git"},
        {"https://user:p@ss@host/r.git", "https://***@host/r.git"},
        {"https://example.com/path@tag", "https://example.com/path@tag"},
        {"no url here", "no url here"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(redactCredentials(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(GitResultMessage, PrefersErrorTextAndRedacts)
{
    GitResult result;
    result.stdOut = QStringLiteral("  out https://u:p@h/x  ");
    EXPECT_EQ(result.message(), QStringLiteral("out https://***@h/x"));
    result.stdErr = QStringLiteral("\n err \n");
    EXPECT_EQ(result.message(), QStringLiteral("err"));
}

TEST(ProcessTree, DescendantsAreListedDeepestFirstAndAllKilled)
{
    // sh -> sh -> sleep: the grandchild must come before its parent.
    QProcess shell;
    shell.start(QStringLiteral("sh"), {"-c", "sh -c 'sleep 598.1357 & wait' & wait"});
    ASSERT_TRUE(shell.waitForStarted(30000));
    // Right after a fork the child is still a copy of its shell; wait until
    // the grandchild has become `sleep`.
    QList<qint64> tree;
    QDeadlineTimer deadline(30s);
    while (!deadline.hasExpired()) {
        tree = processDescendants(shell.processId());
        if (tree.size() == 2 && commandName(tree.first()) == "sleep")
            break;
        QThread::msleep(20);
    }
    ASSERT_EQ(tree.size(), 2);
    EXPECT_EQ(commandName(tree.first()), "sleep");

    terminateProcessTree(shell.processId());
    EXPECT_TRUE(shell.waitForFinished(30000));
    QStringList survivors;
    EXPECT_TRUE(allGone("598.1357", &survivors)) << survivors.join('\n').toStdString();
    EXPECT_TRUE(processDescendants(999999999).isEmpty());
}
