/*
 * Drives the commit history dialog against throwaway repositories. The tests cover paging past the
 * first hundred commits, reverting a merge after a parent is chosen, resetting the branch, and the
 * view-only state while changes or a merge are pending. openHistory opens the dialog from the
 * dashboard and waits for its first page. openActions then walks the list by keyboard to a row and
 * opens its action menu, and chooseByKeyboard picks an entry by counting Down presses. Dialogs are
 * held in QPointer, so a test can wait for a dialog to close by waiting for its pointer to turn
 * null.
 */
#include "ui/history/history_fixtures.h"
#include "ui_helpers.h"

#include "ui/common/dialog_parts.h"
#include "ui/history/commit_details.h"
#include "ui/history/commit_history_dialog.h"
#include "ui/history/commit_history_list.h"
#include "ui/history/revert_confirmation.h"
#include "ui/views/diff_view.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>

using namespace corvane;
using namespace corvane::test;

namespace {

// Opens the history from the dashboard and waits for its first page.
QPointer<CommitHistoryDialog> openHistory(UiDriver &ui)
{
    ui.click(QStringLiteral("open-history"));
    QPointer<CommitHistoryDialog> dialog
        = qobject_cast<CommitHistoryDialog *>(ui.waitForDialog(QStringLiteral("history-dialog")));
    EXPECT_TRUE(dialog);
    // The wait also ends once the dialog is gone, so the lambda never touches a null dialog. A
    // dialog that finished loading with zero commits keeps this wait going.
    EXPECT_TRUE(ui.waitFor([&] { return !dialog || (!dialog->isLoading() && !dialog->commits().isEmpty()); }));
    return dialog;
}

// Walks to `row` with the keyboard and opens its actions with the menu key.
QMenu *openActions(CommitHistoryDialog *dialog, int row)
{
    CommitHistoryList *list = dialog->list();
    list->setFocus();
    // Home comes first, so the Down presses count from row 0 whatever row was current before. The
    // check after the loop confirms the walk landed on `row`.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), row);
    QTest::keyClick(list, Qt::Key_Menu);
    QMenu *menu = list->menu();
    // The menu must be exposed before keys are sent to it; otherwise the presses in
    // chooseByKeyboard could reach no menu at all.
    EXPECT_TRUE(menu && QTest::qWaitForWindowExposed(menu));
    return menu;
}

// Chooses the menu's `entry`-th action (from 1) with the keyboard.
void chooseByKeyboard(QMenu *menu, int entry)
{
    // Down is pressed `entry` times and Return triggers whatever is highlighted. The counts the
    // tests pass (1 for revert, 3 for reset) depend on this numbering from 1.
    for (int i = 0; i < entry; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
}

} // namespace

// 150 commits make two pages: the first load stops at 100, and one "Load more" brings the other
// 50, after which hasMore turns false.
TEST(HistoryWindow, OpensFromTheDashboardByMouseAndKeyboardAndPagesPastAHundred)
{
    TempRepo repo;
    addCommits(repo, 150);
    UiDriver ui;
    openIn(ui, repo);

    QPointer<CommitHistoryDialog> dialog = openHistory(ui);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->commits().size(), 100);
    // Newest first: row 0 is HEAD, and after the second page the last row is the oldest commit,
    // "Commit 1".
    EXPECT_EQ(dialog->commits().first().hash, repo.head());
    // A clean repository shows no warning that revert and reset are off.
    EXPECT_EQ(ui.find(QStringLiteral("history-rewrite-warning")), nullptr);

    // "Load more" from the keyboard: to the footer, Enter.
    CommitHistoryList *list = dialog->list();
    list->setFocus();
    // End moves to the footer row, where Return asks for the next page.
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(ui.waitFor([&] { return !dialog->isLoading(); }));
    ASSERT_EQ(dialog->commits().size(), 150);
    EXPECT_EQ(dialog->commits().last().subject, QStringLiteral("Commit 1"));
    EXPECT_FALSE(dialog->hasMore());

    ui.press(Qt::Key_Escape);
    // Escape destroys the dialog, which is what clears the QPointer.
    ASSERT_TRUE(ui.waitFor([&] { return dialog.isNull(); }));

    // The dashboard's control answers the keyboard too.
    auto *open = ui.find<QPushButton>(QStringLiteral("open-history"));
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->accessibleName().isEmpty());
    open->setFocus();
    // Space activates the focused push button, proving the dashboard control works without a
    // mouse.
    ui.press(Qt::Key_Space);
    dialog = qobject_cast<CommitHistoryDialog *>(ui.waitForDialog(QStringLiteral("history-dialog")));
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(ui.waitFor([&] { return !dialog->isLoading(); }));
    // A reopened dialog starts again from the first page of 100.
    EXPECT_EQ(dialog->commits().size(), 100);
    ui.press(Qt::Key_Escape);
    ASSERT_TRUE(ui.waitFor([&] { return dialog.isNull(); }));
}

TEST(HistoryWindow, RevertingAMergeWaitsForAParentShowsItsChangesAndClosesTheHistoryFirst)
{
    MergeRepo merge;
    UiDriver ui;
    openIn(ui, merge.repo);
    QPointer<CommitHistoryDialog> history = openHistory(ui);
    ASSERT_TRUE(history);
    ASSERT_EQ(history->commits().first().hash, merge.merge);

    // Row 0 is the merge commit, HEAD of the merge repository.
    chooseByKeyboard(openActions(history, 0), 1); // "Revert commit…"
    QPointer<RevertConfirmationDialog> question
        = qobject_cast<RevertConfirmationDialog *>(ui.waitForDialog(QStringLiteral("revert-dialog")));
    ASSERT_TRUE(question);
    // Asked over the history window, which stays open meanwhile.
    EXPECT_EQ(question->parentWidget(), history.data());
    // The label shows the hash cut to 7 characters, then the subject.
    EXPECT_EQ(labelText(ui, QStringLiteral("revert-commit")), merge.merge.left(7) + QStringLiteral(" · Merge feature"));

    // Not before a parent is chosen, whether by Enter or by a click.
    EXPECT_FALSE(question->confirmButton()->isEnabled());
    EXPECT_FALSE(question->viewChangesButton()->isEnabled());
    // Both Enter and a click are tried while confirm is disabled. processEvents flushes them, and
    // the dialog must still be open with HEAD unmoved.
    ui.press(Qt::Key_Return);
    QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(question);
    EXPECT_TRUE(question->isVisible());
    EXPECT_EQ(merge.repo.head(), merge.merge);

    // The second parent, from the keyboard.
    QComboBox *parents = question->parentChooser();
    parents->setFocus();
    QTest::keyClick(parents, Qt::Key_Down);
    QTest::keyClick(parents, Qt::Key_Down);
    // Two Down presses leave the chooser on mainline 2, numbered from 1 as in git revert -m; only
    // a chosen parent enables confirm.
    ASSERT_EQ(question->mainline(), 2);
    ASSERT_TRUE(question->confirmButton()->isEnabled());

    // View changes: the merge against that parent.
    ui.click(QStringLiteral("revert-view-changes"));
    QPointer<CommitDetailsDialog> details
        = qobject_cast<CommitDetailsDialog *>(ui.waitForDialog(QStringLiteral("commit-details-dialog")));
    ASSERT_TRUE(details);
    ASSERT_TRUE(ui.waitFor([&] { return !details->view()->isLoading() && details->view()->patchView(); }));
    // The diff view counts parents from 0, so mainline 2 shows here as parentIndex 1.
    EXPECT_EQ(details->view()->parentIndex(), 1);
    QStringList paths;
    for (const GitCommitFile &file : details->view()->files())
        paths.append(file.path);
    // Against its second parent the merge brings in the main side's files, which is what the
    // revert will take away.
    EXPECT_EQ(paths, (QStringList {"main.txt", "shared.txt"}));
    QTest::mouseClick(details->findChild<QPushButton *>(QStringLiteral("commit-details-close")), Qt::LeftButton);
    ASSERT_TRUE(ui.waitFor([&] { return details.isNull(); }));
    ASSERT_TRUE(question && question->isVisible());

    ui.click(QStringLiteral("revert-confirm"));
    // The history window goes first, then git runs.
    ASSERT_TRUE(ui.waitFor([&] { return history.isNull(); }));
    ui.waitIdle();
    EXPECT_FALSE(ui.state().statusIsError()) << ui.state().statusMessage().toStdString();
    EXPECT_EQ(merge.repo.rev("HEAD~1"), merge.merge);
    EXPECT_EQ(merge.repo.git({"log", "-1", "--format=%s"}).trimmed(), QStringLiteral("Revert \"Merge feature\""));
    // Reverting relative to the feature parent removes main.txt and keeps feature.txt, leaving a
    // clean work tree with the revert on top of the merge.
    EXPECT_FALSE(merge.repo.exists("main.txt"));
    EXPECT_TRUE(merge.repo.exists("feature.txt"));
    EXPECT_TRUE(ui.state().repository()->clean);
}

TEST(HistoryWindow, ResettingAsksOverTheHistoryClosesItAndMovesTheBranch)
{
    TempRepo repo;
    addCommits(repo, 4);
    // With 4 commits, history row 2 is HEAD~2, whose subject is "Commit 2".
    const QString target = repo.rev("HEAD~2");
    UiDriver ui;
    openIn(ui, repo);
    QPointer<CommitHistoryDialog> history = openHistory(ui);
    ASSERT_TRUE(history);

    chooseByKeyboard(openActions(history, 2), 3); // "Reset to this commit"
    QDialog *question = ui.waitForDialog(QStringLiteral("reset-branch-dialog"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->parentWidget(), history.data());
    EXPECT_EQ(question->windowTitle(), QStringLiteral("Reset the current branch?"));
    const QString message = QStringLiteral("Move branch \u201cmain\u201d to commit ") + target.left(7)
        + QStringLiteral(" \u2014 Commit 2?\n\nAll newer commits will disappear from this local branch history. The "
                         "remote branch will not change.");
    bool shown = false;
    for (QLabel *label : question->findChildren<QLabel *>())
        shown = shown || label->text() == message;
    EXPECT_TRUE(shown);
    EXPECT_EQ(ui.find<QPushButton>(QStringLiteral("confirm-action"))->text(), QStringLiteral("Reset branch"));
    // Throwing commits away: the warning style and the one confirmation width.
    EXPECT_EQ(ui.find<QPushButton>(QStringLiteral("confirm-action"))->property("variant").toString(),
        QStringLiteral("danger"));
    // The dialog is at least the shared confirmation width, and its confirm button carries the
    // danger variant.
    EXPECT_GE(question->width(), kConfirmationContentWidth);

    // Enter presses "Reset branch", which holds the focus.
    ui.press(Qt::Key_Return);
    // Return triggers the focused "Reset branch" button. The history dialog closes before the
    // branch moves.
    ASSERT_TRUE(ui.waitFor([&] { return history.isNull(); }));
    ui.waitIdle();
    EXPECT_EQ(repo.head(), target);
    EXPECT_FALSE(ui.state().statusIsError());
    EXPECT_EQ(ui.state().statusMessage(), QStringLiteral("currentBranchMovedToTheSelectedCommit"));
    // After the reset the repository state lists "Commit 2" as its newest commit.
    EXPECT_EQ(ui.state().repository()->commits.value(0).subject, QStringLiteral("Commit 2"));
}

TEST(HistoryWindow, WithChangesOrAMergeUnderWayOnlyViewingIsOffered)
{
    struct Case {
        const char *name;
        bool merging;
    };
    // Each case blocks history rewriting: "edited" leaves an uncommitted change, and "merging"
    // stops a merge halfway.
    for (const Case c : {Case {"edited", false}, Case {"merging", true}}) {
        SCOPED_TRACE(c.name);
        TempRepo repo;
        repo.write("a.txt", "base\n").commit("base").checkoutNew("other");
        repo.write("a.txt", "other\n").commit("other").checkout("main");
        repo.write("a.txt", "main\n").commit("main");
        if (c.merging)
            ASSERT_NE(repo.tryGit({"merge", "other"}).exitCode, 0);
        else
            repo.write("a.txt", "edited\n");
        const QString head = repo.head();
        UiDriver ui;
        openIn(ui, repo);
        QPointer<CommitHistoryDialog> history = openHistory(ui);
        ASSERT_TRUE(history);
        EXPECT_EQ(labelText(ui, QStringLiteral("history-rewrite-warning")),
            QStringLiteral("Revert and reset are off while there are uncommitted changes or an unfinished merge."));

        // Row 1 is the commit "base", the parent of main's HEAD.
        QMenu *menu = openActions(history, 1);
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(menu->findChild<QAction *>(QStringLiteral("history-revert"))->isEnabled());
        EXPECT_FALSE(menu->findChild<QAction *>(QStringLiteral("history-reset"))->isEnabled());
        EXPECT_FALSE(menu->findChild<QAction *>(QStringLiteral("history-cherry-pick"))->isEnabled());
        // Walking to entry 3 and pressing Return must open nothing, because revert, reset and
        // cherry-pick are all disabled.
        chooseByKeyboard(menu, 3);
        QTest::keyClick(menu, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(ui.find(QStringLiteral("reset-branch-dialog")), nullptr);
        EXPECT_EQ(ui.find(QStringLiteral("revert-dialog")), nullptr);

        // Viewing still works: Enter on the row.
        QTest::keyClick(history->list(), Qt::Key_Return);
        auto *details = qobject_cast<CommitDetailsDialog *>(ui.waitForDialog(QStringLiteral("commit-details-dialog")));
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->windowTitle(), QStringLiteral("base"));
        QTest::keyClick(details, Qt::Key_Escape);
        // Only viewing happened, so HEAD is where the case left it.
        EXPECT_EQ(repo.head(), head);
    }
}
