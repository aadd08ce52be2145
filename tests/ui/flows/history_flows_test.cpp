/*
 * Drives the history window's flows through a FlowFixture: the root state opens a TempRepo,
 * showHistoryDialog hands a HistoryRequest to ScriptedPrompts, and each test calls that request's
 * loadPage, onRevert and onReset callbacks as the window would. The scripted reverts and resets
 * decide each question, and prompts.asked records the order in which the flow asked, showed and
 * closed. The onCloseHistory hook reads HEAD at the moment the window closes, which shows whether
 * git ran before or after. Revert and reset callbacks return nothing to await, so the tests poll
 * historyClosed and busy() with a 30 second limit.
 */
#include "flow_fixture.h"
#include "ui/history/history_fixtures.h"

#include <functional>

using namespace corvane;
using namespace corvane::test;

namespace {

// Opens `repo` and the history window on it; what the window was given.
HistoryRequest openHistory(FlowFixture &f, TempRepo &repo)
{
    // If the repository fails to open, ASSERT_TRUE inside open leaves only that helper, so the
    // EXPECT below fails as well and an empty request comes back.
    f.open(repo.path());
    f.state->showHistoryDialog();
    EXPECT_TRUE(f.prompts.history);
    // value_or returns an empty request when showHistory was never called, so the callers'
    // ASSERT_TRUE on a callback fails instead of dereferencing an empty optional.
    return f.prompts.history.value_or(HistoryRequest {});
}

// Keeps git's order, so a comparison checks both which commits came back and that the newest comes
// first.
QStringList subjects(const QList<GitCommit> &commits)
{
    QStringList out;
    for (const GitCommit &commit : commits)
        out.append(commit.subject);
    return out;
}

} // namespace

TEST(HistoryFlow, TheWindowPagesThroughTheOpenRepository)
{
    TempRepo repo;
    addCommits(repo, 5);
    FlowFixture f;
    const HistoryRequest request = openHistory(f, repo);
    ASSERT_TRUE(request.loadPage);
    EXPECT_EQ(request.repositoryPath, canonical(repo.path()));
    // A repository whose only changes are committed, with nothing under way, is offered rewriting.
    EXPECT_TRUE(request.rewritingAllowed);
    // The window asks for (skip, limit); git gets them the right way round.
    EXPECT_EQ(subjects(await(request.loadPage(1, 2))), (QStringList {"Commit 4", "Commit 3"}));
    // Skipping 4 of 5 leaves just Commit 1, and a limit past the end returns what remains.
    EXPECT_EQ(subjects(await(request.loadPage(4, 100))), QStringList {"Commit 1"});
}

TEST(HistoryFlow, RewritingIsOfferedOnlyForACleanRepositoryWithNothingUnderWay)
{
    struct Case {
        const char *name;
        std::function<void(TempRepo &)> prepare;
        bool allowed;
    };
    // Two branches that change the same line, so merging or reverting stops.
    const auto conflicting = [](TempRepo &repo) {
        // The base commit is on main before "other" branches off, so both branches then rewrite
        // the same line of a.txt.
        repo.write("a.txt", "base\n").commit("base").checkoutNew("other");
        repo.write("a.txt", "other\n").commit("other").checkout("main");
        repo.write("a.txt", "main\n").commit("main");
    };
    // Only "clean" expects rewriting; every other case adds exactly one thing on top of the same
    // history.
    const Case cases[] = {
        {"clean", [&](TempRepo &repo) { conflicting(repo); }, true},
        {"edited",
            [&](TempRepo &repo) {
                conflicting(repo);
                // A tracked file changed but not committed.
                repo.write("a.txt", "edited\n");
            },
            false},
        {"untracked",
            [&](TempRepo &repo) {
                conflicting(repo);
                // An untracked file alone is enough to withhold rewriting.
                repo.write("new.txt", "new\n");
            },
            false},
        {"merging",
            [&](TempRepo &repo) {
                conflicting(repo);
                // The merge stops on the conflict with a nonzero exit and leaves a merge in
                // progress.
                EXPECT_NE(repo.tryGit({"merge", "other"}).exitCode, 0);
            },
            false},
        {"reverting",
            [&](TempRepo &repo) {
                conflicting(repo);
                // Reverting HEAD~1 would turn "main" back into "base", but "later" has already
                // changed that line, so the revert stops half done.
                repo.write("a.txt", "later\n").commit("later");
                EXPECT_NE(repo.tryGit({"revert", "--no-edit", "HEAD~1"}).exitCode, 0);
            },
            false},
    };
    // Each case builds its own repository and fixture, so no state leaks from one case into the
    // next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempRepo repo;
        c.prepare(repo);
        FlowFixture f;
        const HistoryRequest request = openHistory(f, repo);
        EXPECT_EQ(request.rewritingAllowed, c.allowed);
    }
}

TEST(HistoryFlow, RevertingAMergeFromTheWindowClosesItThenRevertsAgainstTheChosenParent)
{
    MergeRepo merge;
    FlowFixture f;
    const HistoryRequest request = openHistory(f, merge.repo);
    ASSERT_TRUE(request.onRevert);
    f.prompts.reverts = {RevertChoice {2}};
    QString headWhenClosed;
    // If git had reverted first, HEAD here would be the new revert commit and not the merge.
    f.prompts.onCloseHistory = [&] { headWhenClosed = merge.repo.head(); };

    // The window hands over the commit as its page listed it.
    const QList<GitCommit> page = await(request.loadPage(0, 1));
    ASSERT_EQ(page.size(), 1);
    request.onRevert(page.first());
    // onRevert returns nothing to await, so the test waits until the window closed and the state
    // is idle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.prompts.historyClosed > 0 && !f.state->busy(); }, 30000));

    ASSERT_EQ(f.prompts.revertQuestions.size(), 1);
    const RevertQuestion &question = f.prompts.revertQuestions.first();
    EXPECT_EQ(question.origin, CommitActionOrigin::History);
    // The merge's parents come main first, so the scripted choice 2 names the feature tip.
    EXPECT_EQ(question.details.parents, (QStringList {merge.mainTip, merge.featureTip}));
    EXPECT_EQ(question.repositoryPath, canonical(merge.repo.path()));
    // The window closed before git ran.
    EXPECT_EQ(headWhenClosed, merge.merge);
    // Asking comes before closing: a declined question would leave the window open.
    EXPECT_EQ(f.prompts.asked, (QStringList {"showHistory", "askToRevert", "closeHistory"}));

    // Reversed against the feature side: what main brought in is gone.
    EXPECT_FALSE(f.state->statusIsError()) << f.state->statusMessage().toStdString();
    EXPECT_EQ(f.state->statusMessage(), QStringLiteral("done"));
    // HEAD~1 being the merge means exactly one new commit was added on top of it.
    EXPECT_EQ(merge.repo.rev("HEAD~1"), merge.merge);
    EXPECT_FALSE(merge.repo.exists("main.txt"));
    EXPECT_TRUE(merge.repo.exists("feature.txt"));
    // History is read last, so wait for it before reading the newest subject.
    ASSERT_TRUE(f.historyShown());
    EXPECT_EQ(f.state->repository()->commits.value(0).subject, QStringLiteral("Revert \"Merge feature\""));
}

TEST(HistoryFlow, ARevertDeclinedOrImpossibleChangesNothing)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    repo.write("b.txt", "b\n").commit("second");
    repo.write("c.txt", "c\n").commit("third");
    const QString head = repo.head();
    FlowFixture f;
    f.open(repo.path());
    const std::shared_ptr<const RepositorySnapshot> repository = f.state->repository();
    const GitCommit second {repo.rev("HEAD~1"), QStringLiteral("second"), {}, {}};

    // Declined: no window closed, no git run.
    await(f.state->confirmRevert(repository, second, CommitActionOrigin::History));
    EXPECT_EQ(f.prompts.asked, QStringList {"askToRevert"});
    EXPECT_EQ(f.prompts.revertQuestions.first().origin, CommitActionOrigin::History);
    // A non-merge commit has a single parent, here the "first" commit.
    EXPECT_EQ(f.prompts.revertQuestions.first().details.parents, QStringList {repo.rev("HEAD~2")});
    EXPECT_EQ(repo.head(), head);

    // A commit whose details cannot be read: git's refusal in the status
    // line, and no question.
    const GitCommit missing {QStringLiteral("0123456789abcdef0123456789abcdef01234567"), {}, {}, {}};
    await(f.state->confirmRevert(repository, missing));
    // Still one entry: no askToRevert was added for this commit.
    EXPECT_EQ(f.prompts.asked.size(), 1);
    EXPECT_TRUE(f.state->statusIsError());
    EXPECT_FALSE(f.state->statusMessage().isEmpty());
    // The status line carries git's own message, not the text of a caught exception.
    EXPECT_FALSE(f.state->statusMessage().startsWith(QStringLiteral("Exception: ")));
    EXPECT_EQ(repo.head(), head);

    // An ordinary commit confirmed from a window of the workspace: no
    // mainline, and no history window to close.
    f.prompts.reverts = {RevertChoice {}};
    // With no origin passed, the flow does not close the history window.
    await(f.state->confirmRevert(repository, second));
    EXPECT_EQ(f.prompts.historyClosed, 0);
    EXPECT_FALSE(f.state->statusIsError()) << f.state->statusMessage().toStdString();
    // Old HEAD is now HEAD~1, so one revert commit was added, and it removed the b.txt that
    // "second" brought.
    EXPECT_EQ(repo.rev("HEAD~1"), head);
    EXPECT_FALSE(repo.exists("b.txt"));
    EXPECT_TRUE(repo.exists("c.txt"));
}

TEST(HistoryFlow, ResettingFromTheWindowAsksOverItClosesItAndMovesTheBranch)
{
    TempRepo repo;
    addCommits(repo, 4);
    // Of Commit 1 to Commit 4, HEAD~2 is Commit 2.
    const QString target = repo.rev("HEAD~2");
    FlowFixture f;
    const HistoryRequest request = openHistory(f, repo);
    ASSERT_TRUE(request.onReset);
    f.prompts.resets = {true};
    QString headWhenClosed;
    f.prompts.onCloseHistory = [&] { headWhenClosed = repo.head(); };
    const QString before = repo.head();

    // The subject given here is the one quoted in the question's message below.
    request.onReset(GitCommit {target, QStringLiteral("Commit 2"), {}, {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.prompts.historyClosed > 0 && !f.state->busy(); }, 30000));

    ASSERT_EQ(f.prompts.resetQuestions.size(), 1);
    const auto &[question, origin] = f.prompts.resetQuestions.first();
    EXPECT_EQ(origin, CommitActionOrigin::History);
    EXPECT_EQ(question.title, QStringLiteral("resetTheCurrentBranch"));
    // The message quotes the branch, the first 7 characters of the target hash and the subject.
    EXPECT_EQ(question.message,
        QStringLiteral("Ветка «main» будет перемещена к коммиту ") + target.left(7)
            + QStringLiteral(" — Commit 2.\n\nВсе более новые коммиты исчезнут из истории этой локальной ветки. "
                             "Удалённая ветка не изменится. Продолжить?"));
    EXPECT_EQ(question.confirm, QStringLiteral("resetBranch"));
    // HEAD was unchanged when the window closed, so the branch moved only after it closed.
    EXPECT_EQ(headWhenClosed, before);
    EXPECT_EQ(repo.head(), target);
    EXPECT_FALSE(f.state->statusIsError()) << f.state->statusMessage().toStdString();
    EXPECT_EQ(f.state->statusMessage(), QStringLiteral("currentBranchMovedToTheSelectedCommit"));
    ASSERT_TRUE(f.historyShown());
    EXPECT_EQ(f.state->repository()->commits.value(0).subject, QStringLiteral("Commit 2"));

    // Declined from a window of the workspace: the branch stays.
    await(f.state->confirmRollback(f.state->repository(), GitCommit {repo.rev("HEAD~1"), {}, {}, {}}));
    // Called with no origin, the question is recorded as coming from the workspace window.
    EXPECT_EQ(f.prompts.resetQuestions.last().second, CommitActionOrigin::Window);
    // Still 1: only the earlier reset from history closed the window.
    EXPECT_EQ(f.prompts.historyClosed, 1);
    EXPECT_EQ(repo.head(), target);
}
