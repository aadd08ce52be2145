/*
 * Drives the merge, branch deletion, branch creation and tag flows of AppState against real
 * temporary git repositories. FlowFixture's scripted prompts stand in for the dialogs. Each test
 * queues answers in f.prompts, opens the repository through the fixture and awaits one flow. It
 * then checks what the prompts recorded and what git itself now holds. Diverged builds a
 * repository whose main and feature each have a commit the other lacks, so merging them cannot
 * fast-forward.
 */
#include "flow_fixture.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// "main" and "feature" have diverged: merging makes a merge commit.
struct Diverged {
    TempRepo repo;
    Diverged()
    {
        // "first" lands on main and feature branches from it with b.txt. Back on main, c.txt is
        // committed, so both tips descend from "first" but neither contains the other.
        repo.write("a.txt", "a\n").commit("first").checkoutNew(QStringLiteral("feature"));
        repo.write("b.txt", "b\n").commit("feature work").checkout(QStringLiteral("main"));
        repo.write("c.txt", "c\n").commit("main work");
    }
    // Counts the merge commits reachable from HEAD. Trimming drops git's trailing newline so the
    // result compares directly with "1".
    QString merges() { return repo.git({"rev-list", "--count", "--merges", "HEAD"}).trimmed(); }
};

} // namespace

TEST(MergeFlow, TheChosenBranchIsMergedIntoTheCurrentOne)
{
    Diverged d;
    // "other" sits at main's tip and gives the dialog a second candidate, so the list check below
    // shows every offered name and that the current branch main is not among them.
    d.repo.branch(QStringLiteral("other"));
    FlowFixture f;
    f.open(d.repo.path());
    // One queued answer per merge dialog shown; the dialog picks "feature".
    f.prompts.branchesToMerge = {QStringLiteral("feature")};
    await(f.state->showMergeDialog());

    // Exactly one merge dialog was shown.
    ASSERT_EQ(f.prompts.mergeCandidates.size(), 1);
    EXPECT_EQ(f.prompts.mergeCandidates.first(), (QStringList {"feature", "other"}));
    // b.txt and c.txt touch different files, so the offer is flagged clean.
    EXPECT_TRUE(f.prompts.mergeOfferedClean.first());
    // One merge commit proves git merged rather than fast-forwarded, as the branches had diverged.
    EXPECT_EQ(d.merges(), QStringLiteral("1"));
    EXPECT_TRUE(d.repo.exists(QStringLiteral("b.txt")));
    EXPECT_FALSE(f.state->statusIsError()) << f.state->statusMessage().toStdString();
    EXPECT_EQ(f.state->statusMessage(), QStringLiteral("Ветка feature слита в main"));
    EXPECT_FALSE(f.state->busy());
}

TEST(MergeFlow, NothingRunsWithoutAUsableChoice)
{
    struct Case {
        const char *label;
        std::optional<QString> choice;
        bool error;
    };
    // nullopt models a cancelled dialog and expects no error status. The option-like name must be
    // refused with an error before git runs.
    const Case cases[] = {
        {"cancelled", std::nullopt, false},
        // A name never reaches git as an option, whatever the dialog returns.
        {"option-like", QStringLiteral("--no-ff"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Diverged d;
        FlowFixture f;
        f.open(d.repo.path());
        const QString head = d.repo.head();
        // The braces wrap the optional into a single queued answer, including the empty one.
        f.prompts.branchesToMerge = {c.choice};
        await(f.state->showMergeDialog());
        // An unchanged HEAD shows no merge ran in either case.
        EXPECT_EQ(d.repo.head(), head);
        EXPECT_EQ(f.state->statusIsError(), c.error) << f.state->statusMessage().toStdString();
        if (c.error) {
            EXPECT_EQ(f.state->statusMessage(), QStringLiteral("Имя не может начинаться с «-»: --no-ff"));
        }
    }
}

TEST(DeleteBranchFlow, AConfirmedDeletionOfAMergedBranchIsRecordedForTheGraph)
{
    TempRepo repo;
    // done-work gets the "finished" commit, captured below as head. The --no-ff merge into main
    // makes the branch fully merged while main's tip becomes a different commit.
    repo.write("a.txt", "a\n").commit("first").checkoutNew(QStringLiteral("done-work"));
    repo.write("d.txt", "d\n").commit("finished");
    const QString head = repo.head();
    repo.checkout(QStringLiteral("main"));
    repo.git({"merge", "-q", "--no-ff", "--no-edit", "done-work"});
    FlowFixture f;
    f.open(repo.path());
    // Confirms the single deletion question.
    f.prompts.proceed = {true};
    await(f.state->confirmDeleteBranch(QStringLiteral("done-work")));

    EXPECT_EQ(f.prompts.asked, QStringList {"askToProceed:delete-branch-dialog"});
    EXPECT_EQ(f.prompts.proceedQuestions.first().message,
        QStringLiteral(
            "Локальная ветка «done-work» будет удалена. Git не удалит её, если в ней есть неслитые коммиты."));
    EXPECT_EQ(f.state->statusMessage(), QStringLiteral("branchDeletedEventAddedToTheGraph"));
    ASSERT_EQ(f.state->deletedBranches().size(), 1);
    const DeletedBranchEvent event = f.state->deletedBranches().first();
    EXPECT_EQ(event.branch, QStringLiteral("done-work"));
    EXPECT_EQ(event.hash, head);
    // The event stores the repository's canonical path, not the path as passed.
    EXPECT_EQ(event.repository, canonical(repo.path()));
    // The hash appears in the saved settings, so the event is written out and not just held in
    // memory.
    EXPECT_TRUE(f.savedSettings().contains(head.toUtf8()));
    // tryGit reports the failing rev-parse as an exit code instead of aborting, so a non-zero
    // value means the ref is gone.
    EXPECT_NE(repo.tryGit({"rev-parse", "--verify", "refs/heads/done-work"}).exitCode, 0);
    EXPECT_FALSE(f.state->busy());

    // The graph gets the event, and the deleted branch's commit is still loaded.
    f.state->showGraphDialog();
    // The one graph dialog shown carries a single entry.
    ASSERT_EQ(f.prompts.graphs.size(), 1);
    EXPECT_EQ(f.prompts.graphs.first().size(), 1);
    ASSERT_TRUE(f.historyShown());
    // The deleted branch's commit stays reachable through main's merge commit, so it must still be
    // among the loaded graph rows.
    bool listed = false;
    for (const GitGraphRow &row : f.state->repository()->graph)
        listed = listed || row.hash == head;
    EXPECT_TRUE(listed);
}

TEST(DeleteBranchFlow, ADeclinedOrRefusedDeletionRecordsNothing)
{
    struct Case {
        const char *label;
        bool confirm;
        bool error;
    };
    // "declined" answers no and expects no error. "unmerged" confirms, but git refuses because
    // topic's commit is not in main, and that refusal must surface as an error.
    for (const Case &c : {Case {"declined", false, false}, Case {"unmerged", true, true}}) {
        SCOPED_TRACE(c.label);
        TempRepo repo;
        repo.write("a.txt", "a\n").commit("first").checkoutNew(QStringLiteral("topic"));
        repo.write("t.txt", "t\n").commit("unmerged work").checkout(QStringLiteral("main"));
        FlowFixture f;
        f.open(repo.path());
        f.prompts.proceed = {c.confirm};
        await(f.state->confirmDeleteBranch(QStringLiteral("topic")));
        EXPECT_TRUE(f.state->deletedBranches().isEmpty());
        // The topic ref still resolves, so nothing was deleted.
        EXPECT_FALSE(repo.rev(QStringLiteral("topic")).isEmpty());
        EXPECT_EQ(f.state->statusIsError(), c.error);
        if (c.error) {
            EXPECT_TRUE(f.state->statusMessage().contains(QStringLiteral("not fully merged")))
                << f.state->statusMessage().toStdString();
        }
        EXPECT_FALSE(f.state->busy());
    }
}

TEST(BranchFlow, ANewBranchIsCreatedFromTheAnsweredName)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    FlowFixture f;
    f.open(repo.path());
    // Two queued names, one per dialog. The first is a valid nested name, the second looks like an
    // option.
    f.prompts.branchNames = {QStringLiteral("topic/next"), QStringLiteral("-f")};
    await(f.state->showBranchDialog());
    EXPECT_EQ(f.state->statusMessage(), QStringLiteral("branchCreated"));
    // The new branch points at the commit HEAD was on.
    EXPECT_EQ(repo.rev(QStringLiteral("topic/next")), repo.head());

    await(f.state->showBranchDialog());
    EXPECT_TRUE(f.state->statusIsError());
    // The second answer made no branch: only main and the first one exist.
    EXPECT_EQ(repo.git({"branch", "--list", "--format=%(refname:short)"}).split('\n', Qt::SkipEmptyParts),
        (QStringList {"main", "topic/next"}));
}

TEST(TagFlow, CreatingAndPublishingATagReachesTheRemote)
{
    // RepoWithOrigin pairs a working repository with a bare one reachable as origin.
    RepoWithOrigin remote;
    FlowFixture f;
    f.open(remote.repo->path());
    f.prompts.newTags = {NewTag {QStringLiteral("v1.0.0"), QStringLiteral("First release")}};
    await(f.state->showCreateTagDialog());
    EXPECT_EQ(f.state->statusMessage(), QStringLiteral("Тег v1.0.0 создан"));
    // The tag's subject is the message given in the dialog, so an annotated tag was made.
    EXPECT_EQ(remote.repo->git({"tag", "-l", "--format=%(contents:subject)", "v1.0.0"}).trimmed(),
        QStringLiteral("First release"));

    f.prompts.tagsToPublish = {TagToPublish {QStringLiteral("v1.0.0"), QStringLiteral("origin")}};
    await(f.state->showPublishTagDialog());
    EXPECT_EQ(f.state->statusMessage(), QStringLiteral("Тег v1.0.0 отправлен в origin"));
    // The tag now resolves in the bare repository, so publishing reached the remote.
    EXPECT_EQ(runGit(remote.bare.path(), {"rev-parse", "--verify", "refs/tags/v1.0.0"}).exitCode, 0);
}
