/*
 * Exercises AppState's commit flow against temporary git repositories. It covers joining summary
 * and description into one message and the amend toggle that swaps the draft for the last commit's
 * message and back. It also covers refusing an amend during a merge or revert, the questions asked
 * before amending a commit already on the remote, and how a failing pre-commit hook is reported.
 * Tests set the draft through setters or pass a CommitDraft to commitDraft, then await the flow.
 * They read the stored message back from git and the status, draft and prompts from the fixture.
 */
#include "flow_fixture.h"

#include <QFile>

using namespace corvane;
using namespace corvane::test;

namespace {

QString storedMessage(TempRepo &repo)
{
    // %B gives the full raw message of HEAD followed by newlines. The loop strips all of them so
    // comparisons use the exact text.
    QString message = repo.git({"log", "-1", "--format=%B"});
    while (message.endsWith('\n'))
        message.chop(1);
    return message;
}

} // namespace

TEST(CommitFlow, SummaryAndDescriptionMakeOneMessageAndTheAreaEmpties)
{
    TempRepo repo;
    repo.write("a.txt", "1\n").commit("base").write("a.txt", "2\n").add("a.txt");
    FlowFixture f;
    f.open(repo.path());
    // The summary starts with "-v" and ends with a non-ASCII mark, so it must stay message text
    // rather than become an option.
    f.state->setCommitMessage("-v Fix the parser ✓");
    // The two trailing newlines disappear in the stored message while the inner indentation
    // survives, and summary and description are joined by one blank line.
    f.state->setCommitDescription("Почему:\n  the old one choked on tabs\n\n");
    await(f.state->commit());
    EXPECT_EQ(storedMessage(repo), "-v Fix the parser ✓\n\nПочему:\n  the old one choked on tabs");
    EXPECT_EQ(f.state->statusMessage(), "commitCreated");
    EXPECT_TRUE(f.state->commitMessage().isEmpty());
    EXPECT_TRUE(f.state->commitDescription().isEmpty());
}

TEST(CommitFlow, TheAmendToggleLoadsTheLastMessageAndGivesTheDraftBack)
{
    TempRepo repo;
    // The last commit has summary "Add b" and body "Because b."; base is its parent.
    repo.write("a.txt", "1\n").commit("base").write("b.txt", "b\n").commit("Add b\n\nBecause b.");
    const QString base = repo.rev("HEAD~1");
    FlowFixture f;
    f.open(repo.path());
    f.state->setCommitMessage("my draft");
    f.state->setCommitDescription("draft body");

    // Turning amend on puts the draft aside and loads the last message; turning it off below
    // brings the draft back.
    await(f.state->setCommitAmend(true));
    EXPECT_TRUE(f.state->commitAmend());
    EXPECT_EQ(f.state->commitMessage(), "Add b");
    EXPECT_EQ(f.state->commitDescription(), "Because b.");
    await(f.state->setCommitAmend(false));
    EXPECT_EQ(f.state->commitMessage(), "my draft");
    EXPECT_EQ(f.state->commitDescription(), "draft body");

    // Amending with nothing staged rewords the last commit.
    await(f.state->setCommitAmend(true));
    f.state->setCommitMessage("Add b, reworded");
    // Nothing is staged, so the amend only rewrites the message.
    await(f.state->commit());
    EXPECT_EQ(f.state->statusMessage(), "commitAmended");
    EXPECT_EQ(storedMessage(repo), "Add b, reworded\n\nBecause b.");
    // The parent is unchanged, so the last commit was replaced rather than a new one added on top.
    EXPECT_EQ(repo.rev("HEAD~1"), base);
    // A successful amend switches the toggle off and empties the draft.
    EXPECT_FALSE(f.state->commitAmend());
    EXPECT_TRUE(f.state->commitMessage().isEmpty());
    // No question was asked for this amend.
    EXPECT_TRUE(f.prompts.asked.isEmpty()) << f.prompts.asked.join(", ").toStdString();
}

TEST(CommitFlow, AmendingDuringAMergeOrRevertIsRefused)
{
    struct Case {
        const char *label;
        bool revert;
    };
    for (const Case &c : {Case {"merge", false}, Case {"revert", true}}) {
        SCOPED_TRACE(c.label);
        TempRepo repo;
        repo.write("c.txt", "base\n").commit("base");
        // Reverting "change" conflicts because "again" rewrote the same line; the failed revert
        // stays in progress.
        if (c.revert) {
            repo.write("c.txt", "changed\n").commit("change");
            repo.write("c.txt", "changed again\n").commit("again");
            EXPECT_NE(repo.tryGit({"revert", "--no-edit", "HEAD~1"}).exitCode, 0);
        } else {
            // Both sides changed c.txt, so the merge stops in conflict and stays in progress.
            repo.checkoutNew("other").write("c.txt", "other\n").commit("other").checkout("main");
            repo.write("c.txt", "main\n").commit("main side");
            EXPECT_NE(repo.tryGit({"merge", "other"}).exitCode, 0);
        }
        const QString head = repo.head();
        FlowFixture f;
        f.open(repo.path());

        // The toggle itself is refused and stays off.
        await(f.state->setCommitAmend(true));
        EXPECT_FALSE(f.state->commitAmend());
        EXPECT_TRUE(f.state->statusIsError());
        EXPECT_EQ(f.state->statusMessage(), "amendIsNotPossibleDuringAMergeOrRevert");

        // Whatever the toggle says, the commit itself refuses too.
        repo.write("c.txt", "resolved\n").add("c.txt");
        await(f.state->refresh());
        // The draft's third field asks for an amend directly, bypassing the toggle.
        const bool made = await(f.state->commitDraft(CommitDraft {"Sneaky amend", {}, true}));
        EXPECT_FALSE(made);
        EXPECT_EQ(f.state->statusMessage(), "amendIsNotPossibleDuringAMergeOrRevert");
        EXPECT_EQ(repo.head(), head);
    }
}

TEST(CommitFlow, AmendingAPushedCommitWarnsAndOffersTheGuardedPush)
{
    struct Case {
        const char *label;
        // The first answer is for the amend question, the second for the push question when it
        // comes.
        std::deque<bool> answers;
        bool amended;
        bool pushed;
    };
    const Case cases[] = {
        {"kept as it was", {false}, false, false},
        {"amended, push later", {true, false}, true, false},
        {"amended and pushed", {true, true}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        RepoWithOrigin remote;
        TempRepo &repo = *remote.repo;
        // published is the commit the clone already shares with origin.
        const QString published = repo.head();
        FlowFixture f;
        f.open(repo.path());
        await(f.state->setCommitAmend(true));
        EXPECT_EQ(f.state->commitMessage(), "first");
        f.state->setCommitMessage("first, reworded");
        f.prompts.proceed = c.answers;
        await(f.state->commit());

        // The push question is asked only when the amend went ahead.
        QStringList expected {"askToProceed:amend-published-commit-dialog"};
        if (c.amended)
            expected << "askToProceed:push-amended-commit-dialog";
        EXPECT_EQ(f.prompts.asked, expected);
        EXPECT_EQ(f.prompts.proceedQuestions.first().message, "amendingAPublishedCommitNeedsAForcePush");
        EXPECT_EQ(storedMessage(repo), c.amended ? "first, reworded" : "first");
        const QString remoteMain = runGit(remote.bare.path(), {"rev-parse", "main"}).out.trimmed();
        // The remote main moves only when the push is accepted.
        EXPECT_EQ(remoteMain, c.pushed ? repo.head() : published);
        if (c.pushed) {
            EXPECT_EQ(f.state->statusMessage(), "amendedCommitPushed");
        }
        // A declined amend leaves the toggle on; a completed one switches it off.
        EXPECT_EQ(f.state->commitAmend(), !c.amended);
    }

    // A commit only this clone has is amended without a word.
    RepoWithOrigin remote;
    // This commit is not pushed, so amending it asks nothing.
    remote.repo->write("local.txt", "l\n").commit("local only");
    FlowFixture f;
    f.open(remote.repo->path());
    const bool made = await(f.state->commitDraft(CommitDraft {"local, reworded", {}, true}));
    EXPECT_TRUE(made);
    EXPECT_TRUE(f.prompts.asked.isEmpty());
    EXPECT_EQ(storedMessage(*remote.repo), "local, reworded");
}

TEST(CommitFlow, AHookRejectionShowsWhatTheHookSaid)
{
    TempRepo repo;
    repo.write("a.txt", "1\n").commit("base").write("a.txt", "2 \n").add("a.txt");
    const QString hook = repo.file(".git/hooks/pre-commit");
    {
        QFile file(hook);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The hook prints one line and exits 1, which makes git refuse the commit.
        file.write("#!/bin/sh\necho 'style check: a.txt:1 ends with a blank'\nexit 1\n");
        file.close();
        // Without the execute bit git would not run the hook at all.
        ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser));
    }
    const QString head = repo.head();
    FlowFixture f;
    f.open(repo.path());
    f.state->setCommitMessage("Change a");
    await(f.state->commit());
    EXPECT_TRUE(f.state->statusIsError());
    EXPECT_TRUE(f.state->statusMessage().contains("style check: a.txt:1 ends with a blank"))
        << f.state->statusMessage().toStdString();
    // The draft is kept after the failure, and HEAD did not move.
    EXPECT_EQ(f.state->commitMessage(), "Change a");
    EXPECT_EQ(repo.head(), head);
}
