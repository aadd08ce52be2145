#include "flow_fixture.h"

using namespace corvane;
using namespace corvane::test;

namespace {

struct EditedRepo {
    TempRepo repo;
    EditedRepo()
    {
        repo.write("a.txt", "a\n").commit("first");
        repo.write("a.txt", "edited\n").write("new.txt", "untracked\n");
    }
};

// Opens `repo` and the stash window on it; what the window was given.
StashRequest openStashWindow(FlowFixture &f, const TempRepo &repo)
{
    f.open(repo.path());
    f.state->showStashDialog();
    EXPECT_TRUE(f.prompts.stash);
    return f.prompts.stash.value_or(StashRequest {});
}

} // namespace

TEST(StashFlow, TheStashWindowRunsItsCommandsThroughTheCommandRunner)
{
    EditedRepo e;
    FlowFixture f;
    const StashRequest request = openStashWindow(f, e.repo);
    ASSERT_TRUE(request.runOperation);
    EXPECT_EQ(request.repositoryPath, canonical(e.repo.path()));

    const std::shared_ptr<GitService> git = request.git;
    const GitOperation save
        = [git](QString path) { return git->saveStash(std::move(path), QStringLiteral("parked"), true); };
    EXPECT_TRUE(await(request.runOperation(save)));
    EXPECT_TRUE(f.state->repository()->clean);
    EXPECT_EQ(f.state->statusMessage(), QStringLiteral("done"));
    EXPECT_FALSE(e.repo.exists(QStringLiteral("new.txt")));

    const QList<GitStash> stashes = await(git->loadStashes(request.repositoryPath));
    ASSERT_EQ(stashes.size(), 1);
    EXPECT_TRUE(stashes.first().description.contains(QStringLiteral("parked")));
    const GitStash stash = stashes.first();
    const GitOperation pop = [git, stash](QString path) { return git->popStash(std::move(path), stash); };
    EXPECT_TRUE(await(request.runOperation(pop)));
    EXPECT_FALSE(f.state->repository()->clean);
    EXPECT_EQ(e.repo.read(QStringLiteral("a.txt")), QByteArray("edited\n"));
    EXPECT_TRUE(e.repo.exists(QStringLiteral("new.txt")));
    EXPECT_TRUE(await(git->loadStashes(request.repositoryPath)).isEmpty());
}

TEST(StashFlow, AFailingCommandIsReportedAndTheWindowOutlivingTheStateRunsNothing)
{
    EditedRepo e;
    FlowFixture f;
    const StashRequest request = openStashWindow(f, e.repo);
    ASSERT_TRUE(request.runOperation);
    const std::shared_ptr<GitService> git = request.git;
    const GitStash missing {QStringLiteral("0000000000000000000000000000000000000000"), QStringLiteral("stash@{3}"),
        QStringLiteral("gone")};
    const GitOperation apply = [git, missing](QString path) { return git->applyStash(std::move(path), missing); };
    EXPECT_FALSE(await(request.runOperation(apply)));
    EXPECT_TRUE(f.state->statusIsError());
    EXPECT_EQ(f.state->recentErrors().size(), 1);

    // The window may stay open after the root state is gone.
    f.state.reset();
    const GitOperation save
        = [git](QString path) { return git->saveStash(std::move(path), QStringLiteral("late"), true); };
    EXPECT_FALSE(await(request.runOperation(save)));
    EXPECT_EQ(e.repo.git({"stash", "list"}).trimmed(), QString());
}

TEST(StashFlow, NoStashWindowWithoutARepository)
{
    FlowFixture f;
    f.state->showStashDialog();
    EXPECT_FALSE(f.prompts.stash);
}
