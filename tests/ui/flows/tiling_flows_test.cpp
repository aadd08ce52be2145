// What the tiling workspace runs through the root state: guarded tool
// actions and the notification of new errors while the status line is not
// on screen.

#include "flow_fixture.h"

#include <QCoroTimer>
#include <QTimer>

#include <chrono>

#include <stdexcept>

using namespace corvane;
using namespace corvane::test;

namespace {

// A tool action that waits until `gate` (a running timer) fires, then
// stages a.txt. The timer is awaited as a timer: its timeout signal is
// private, and awaiting it as a plain signal binds a null tag.
QCoro::Task<GitResult> stageAfter(QPointer<QTimer> gate, std::shared_ptr<GitService> git, QString path)
{
    if (QTimer *timer = gate.data())
        co_await timer;
    const GitResult staged = co_await git->stageFile(std::move(path), QStringLiteral("a.txt"));
    co_return staged;
}

QCoro::Task<GitResult> failingAction()
{
    throw std::runtime_error("tool failed");
    co_return GitResult {};
}

bool processUntil(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 30000);
}

} // namespace

TEST(TilingFlow, AGuardedToolActionHoldsTheBusyFlagAndTurnsOthersAway)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    repo.write("a.txt", "edited\n");
    FlowFixture f;
    f.open(repo.path());
    const QString statusBefore = f.state->statusMessage();

    QTimer gate;
    gate.setSingleShot(true);
    gate.start(std::chrono::hours(24));
    const std::shared_ptr<GitService> git = f.state->git();
    const QString path = f.state->repository()->path;
    const std::function<QCoro::Task<GitResult>()> gated
        = [gate = QPointer<QTimer>(&gate), git, path] { return stageAfter(gate, git, path); };
    QCoro::Task<GitResult> first = f.state->runExclusive(gated);
    EXPECT_TRUE(f.state->busy());

    // Meanwhile another tool action is answered at once, and a command is dropped.
    const GitResult turnedAway = await(f.state->runExclusive(gated));
    EXPECT_EQ(turnedAway.exitCode, 1);
    EXPECT_EQ(turnedAway.stdErr, QStringLiteral("busy"));
    EXPECT_TRUE(turnedAway.stdOut.isEmpty());
    EXPECT_FALSE(turnedAway.truncated);
    EXPECT_FALSE(await(f.state->stageAll()));
    EXPECT_FALSE(f.state->repository()->changes.first().staged());

    gate.start(0);
    const GitResult result = await(std::move(first));
    EXPECT_TRUE(result.ok());
    EXPECT_FALSE(f.state->busy());
    EXPECT_EQ(repo.git({QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--name-only")}).trimmed(),
        QStringLiteral("a.txt"));
    // The tool shows its result itself: no status line, no reload.
    EXPECT_EQ(f.state->statusMessage(), statusBefore);
    EXPECT_FALSE(f.state->repository()->changes.first().staged());

    // A failing action hands its failure on and leaves the flag down.
    const std::function<QCoro::Task<GitResult>()> failing = [] { return failingAction(); };
    EXPECT_THROW(await(f.state->runExclusive(failing)), std::runtime_error);
    EXPECT_FALSE(f.state->busy());
    EXPECT_TRUE(await(f.state->unstageAll()));
}

TEST(TilingFlow, ToolCommandsRunLikeEveryCommandAndSeeOnlyThisRepositorysDeletedBranches)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    repo.write("a.txt", "edited\n");
    TempRepo other;
    other.write("b.txt", "b\n").commit("first");
    FlowFixture f;
    const QString hash(40, QLatin1Char('a'));
    const QString top = canonical(repo.path());
    f.writeSettings("{\"deletedBranches\":["
                    "{\"repository\":\""
        + top.toUtf8() + "\",\"branch\":\"gone\",\"hash\":\"" + hash.toUtf8()
        + "\",\"deletedAt\":\"2026-01-01T10:00:00.000\"},"
          "{\"repository\":\""
        + canonical(other.path()).toUtf8() + "\",\"branch\":\"elsewhere\",\"hash\":\"" + hash.toUtf8()
        + "\",\"deletedAt\":\"2026-01-01T10:00:00.000\"}]}");
    f.state->restoreSettings();
    f.open(repo.path());

    const QList<DeletedBranchEvent> events = f.state->deletedBranchesOfOpenRepository();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().branch, QStringLiteral("gone"));

    const std::shared_ptr<GitService> git = f.state->git();
    const GitOperation stage = [git](QString path) { return git->stageAll(std::move(path)); };
    EXPECT_TRUE(await(f.state->runToolOperation(stage)));
    EXPECT_EQ(f.state->statusMessage(), QStringLiteral("done"));
    EXPECT_TRUE(f.state->repository()->changes.first().staged()) << "reloaded after the command";
}

// A new error is announced once, after the change that logged it, only
// while the tiling workspace is on screen; the announcement's button opens
// the log.
TEST(TilingFlow, NewErrorsAreAnnouncedOnlyInTheTilingWorkspace)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    struct Case {
        const char *name;
        bool tiling;
        bool repositoryOpen;
        int announced;
    };
    const Case cases[] = {
        {"tiling with a repository", true, true, 1},
        {"tiling mode without a repository (the status line is shown)", true, false, 0},
        {"classic mode", false, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlowFixture f;
        f.state->setTilingMode(c.tiling);
        if (c.repositoryOpen)
            f.open(repo.path());
        f.state->reportToolError(QStringLiteral("push to https://user:secret@example.com/r.git failed"));
        EXPECT_TRUE(f.prompts.tilingErrors.isEmpty()) << "not before the change is on screen";
        // A failing command logs its status error through the same path.
        if (c.repositoryOpen)
            await(f.state->switchBranch(QStringLiteral("no-such-branch")));
        const int expected = c.announced * (c.repositoryOpen ? 2 : 1);
        if (expected > 0) {
            EXPECT_TRUE(processUntil([&] { return f.prompts.tilingErrors.size() >= expected; }));
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(f.prompts.tilingErrors.size(), expected);
        EXPECT_EQ(f.state->recentErrors().size(), c.repositoryOpen ? 2 : 1);
        if (expected == 0)
            continue;
        const QString announced = f.prompts.tilingErrors.first().first;
        EXPECT_TRUE(announced.contains(QStringLiteral("example.com")));
        EXPECT_FALSE(announced.contains(QStringLiteral("secret")));
        EXPECT_EQ(f.state->errorCount(), 2);

        f.prompts.tilingErrors.last().second();
        EXPECT_EQ(f.prompts.asked.last(), QStringLiteral("showErrorLog"));
        EXPECT_EQ(f.state->errorCount(), 0);
    }
}

TEST(TilingFlow, AnErrorLoggedAsTilingModeEndsIsNotAnnounced)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    FlowFixture f;
    f.state->setTilingMode(true);
    f.open(repo.path());
    f.state->reportToolError(QStringLiteral("load failed"));
    f.state->setTilingMode(false);
    EXPECT_TRUE(processUntil([&] { return !f.state->recentErrors().isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.prompts.tilingErrors.isEmpty());
    EXPECT_EQ(f.state->recentErrors().first().message, QStringLiteral("load failed"));
}
