// The conflict resolver's flow: which actions open it, what the root state
// does while it is open and after it closes, and finishing the merge or
// revert that stopped.
#include "flow_fixture.h"

#include "core/git/conflict_fixture.h"

using namespace corvane;
using namespace corvane::test;

namespace {

const QString kResolved = QStringLiteral("Conflict resolved and staged. Complete the current operation.");

GitChange changeOf(const AppState &state, const QString &path)
{
    for (const GitChange &change : state.repository()->changes)
        if (change.path == path)
            return change;
    ADD_FAILURE() << "no change for " << path.toStdString();
    return {};
}

QStringList parentsOf(TempRepo &repo, const QString &revision)
{
    return repo.git({"log", "-1", "--format=%P", revision}).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

TEST(ConflictFlow, StagingOrOpeningAConflictedFileOpensTheResolverInsteadOfGit)
{
    TempRepo repo;
    textConflict(repo);
    FlowFixture f;
    f.open(repo.path());
    const GitChange conflicted = changeOf(*f.state, QStringLiteral("a.txt"));
    ASSERT_TRUE(conflicted.conflicted());

    // A failed attempt to finish leaves an error in the status line.
    EXPECT_FALSE(await(f.state->continueMerge()));
    const QString failure = f.state->statusMessage();
    ASSERT_TRUE(f.state->statusIsError());

    bool busyWhileOpen = false;
    QString statusWhileOpen;
    f.prompts.whileResolving = [&](const ConflictRequest &) {
        busyWhileOpen = f.state->busy();
        statusWhileOpen = f.state->statusMessage();
    };
    await(f.state->toggleFileStage(conflicted, true));
    await(f.state->showFileDiff(conflicted));
    EXPECT_EQ(f.prompts.asked, QStringList({"resolveConflict:a.txt", "resolveConflict:a.txt"}));
    EXPECT_TRUE(f.prompts.diffs.isEmpty());
    ASSERT_EQ(f.prompts.conflictRequests.size(), 2);
    EXPECT_EQ(f.prompts.conflictRequests.first().repositoryPath, canonical(repo.path()));
    EXPECT_EQ(f.prompts.conflictRequests.first().git, f.state->git());
    EXPECT_TRUE(busyWhileOpen);
    EXPECT_EQ(statusWhileOpen, failure);

    // Closed without resolving: the status line and the error log stay.
    EXPECT_FALSE(f.state->busy());
    EXPECT_EQ(f.state->statusMessage(), failure);
    EXPECT_TRUE(f.state->statusIsError());
    EXPECT_EQ(f.state->recentErrors().size(), 1);
    EXPECT_TRUE(f.state->repository()->hasConflicts());
    EXPECT_NE(repo.git({"ls-files", "--unmerged"}), QString());
}

TEST(ConflictFlow, AResolvedFileIsStagedAndTheMergeCanBeCompleted)
{
    TempRepo repo;
    textConflict(repo);
    const QString ours = repo.rev(QStringLiteral("main"));
    const QString theirs = repo.rev(QStringLiteral("theirs"));
    FlowFixture f;
    f.state->setLanguagePreference(QStringLiteral("en"));
    f.open(repo.path());

    f.prompts.conflictResults = {QByteArray("one\nboth\nthree\n")};
    await(f.state->showFileDiff(changeOf(*f.state, QStringLiteral("a.txt"))));
    EXPECT_EQ(f.state->statusMessage(), kResolved);
    EXPECT_FALSE(f.state->statusIsError());
    EXPECT_FALSE(f.state->busy());
    // The view shows the new state: the file staged, nothing conflicted.
    EXPECT_FALSE(f.state->repository()->hasConflicts());
    EXPECT_TRUE(changeOf(*f.state, QStringLiteral("a.txt")).staged());

    EXPECT_TRUE(await(f.state->continueMerge()));
    EXPECT_EQ(parentsOf(repo, QStringLiteral("HEAD")), QStringList({ours, theirs}));
    EXPECT_EQ(repo.read("a.txt"), "one\nboth\nthree\n");
    EXPECT_EQ(repo.git({"status", "--porcelain"}), QString());
}

TEST(ConflictFlow, ARevertStoppedByAConflictIsResolvedAndContinued)
{
    TempRepo repo;
    revertWithConflict(repo);
    FlowFixture f;
    f.open(repo.path());
    ASSERT_TRUE(f.state->repository()->revertInProgress);

    f.prompts.conflictResults = {QByteArray("one\nthree\n")};
    await(f.state->toggleFileStage(changeOf(*f.state, QStringLiteral("a.txt")), true));
    ASSERT_FALSE(f.state->repository()->hasConflicts());
    EXPECT_TRUE(await(f.state->continueRevert()));
    EXPECT_FALSE(f.state->repository()->revertInProgress);
    EXPECT_TRUE(repo.git({"log", "-1", "--format=%s"}).startsWith(QStringLiteral("Revert \"second\"")));
    EXPECT_EQ(repo.read("a.txt"), "one\nthree\n");
}

TEST(ConflictFlow, NothingOpensWhileBusyOrWithoutAWindow)
{
    TempRepo repo;
    textConflict(repo);
    FlowFixture f;
    f.open(repo.path());
    const GitChange conflicted = changeOf(*f.state, QStringLiteral("a.txt"));

    // A command holds the busy flag while its question is open.
    f.prompts.whileResolving = [&](const ConflictRequest &) {
        await(f.state->showConflictResolver(conflicted));
        await(f.state->toggleFileStage(conflicted, true));
    };
    await(f.state->showConflictResolver(conflicted));
    EXPECT_EQ(f.prompts.asked, QStringList({"resolveConflict:a.txt"}));

    f.state->setPrompts(nullptr);
    await(f.state->showConflictResolver(conflicted));
    EXPECT_FALSE(f.state->busy());
    EXPECT_EQ(f.prompts.asked.size(), 1);
}
