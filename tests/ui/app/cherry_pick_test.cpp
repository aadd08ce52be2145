/*
 * Cherry-picks a commit from another branch through the real window: from the branch graph by
 * keyboard or by a right click, from the history's search over every branch, and from the tiling
 * graph window. FeatureFix builds the repository each test starts from, with main checked out and
 * one commit ahead of the fix's base. openGraph and waitForMenu find the graph and its commit
 * menu, or record a failure and return null so callers can stop with ASSERT_NE. The conflicting
 * variant checks that a banner or the tiling status line offers continue and abort until one of
 * them ends the cherry-pick.
 */
#include "ui_helpers.h"

#include "ui/common/ui_text.h"
#include "ui/history/commit_history_dialog.h"
#include "ui/history/history_search_bar.h"
#include "ui/views/graph_view.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace corvane;
using namespace corvane::test;

namespace {

// A fix made on "feature" after main moved on; `conflicting` makes both
// sides edit the same line.
struct FeatureFix {
    // `fix` is the hash of the commit on "feature"; `mainHead` is main's tip, which a successful
    // pick must have as its parent.
    TempRepo repo;
    QString fix;
    QString mainHead;

    // Both branches start from f.txt = "base". With `conflicting`, feature and main each rewrite
    // that single line, so the pick stops; otherwise feature only adds g.txt and the pick applies
    // cleanly.
    explicit FeatureFix(bool conflicting)
    {
        repo.write("f.txt", "base\n").commit("base");
        repo.checkoutNew("feature");
        if (conflicting)
            repo.write("f.txt", "feature\n");
        else
            repo.write("g.txt", "fix\n");
        repo.commit("fix on feature");
        // Read while "feature" is checked out, so this is the fix commit.
        fix = repo.head();
        // Ends on main, so main is the branch every pick targets.
        repo.checkout("main").write("f.txt", "main\n").commit("main work");
        mainHead = repo.head();
    }
};

BranchGraphView *openGraph(UiDriver &ui)
{
    ui.click(QStringLiteral("open-graph"));
    // The graph opens after the click, so its presence is polled.
    const bool shown = ui.waitFor([&] { return ui.find<BranchGraphView>(QStringLiteral("branch-graph")) != nullptr; });
    EXPECT_TRUE(shown);
    // Looked up again because the wait only returns a bool; null means the graph never appeared.
    return shown ? ui.find<BranchGraphView>(QStringLiteral("branch-graph")) : nullptr;
}

QMenu *waitForMenu(UiDriver &ui)
{
    QMenu *menu = nullptr;
    // A menu object with this name can exist before it is shown, so the wait also requires it to
    // be visible.
    const bool shown = ui.waitFor([&] {
        menu = ui.find<QMenu>(QStringLiteral("graph-commit-menu"));
        return menu && menu->isVisible();
    });
    EXPECT_TRUE(shown);
    return shown ? menu : nullptr;
}

bool showsText(QWidget *dialog, const QString &text)
{
    // Substring match over every label in the dialog; the first label that contains `text` is
    // enough.
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->text().contains(text))
            return true;
    return false;
}

} // namespace

TEST(CherryPick, FromTheGraphByKeyboardAsksNamingCommitAndBranchThenCommits)
{
    FeatureFix setUp(false);
    UiDriver ui;
    openIn(ui, setUp.repo);

    BranchGraphView *view = openGraph(ui);
    ASSERT_NE(view, nullptr);
    // A negative row means the fix is not in the graph's timeline.
    const int row = view->timeline().rowOf(setUp.fix);
    ASSERT_GE(row, 0);
    QWidget *canvas = view->canvas();
    canvas->setFocus();
    // Home puts the current row at 0, then one Down per row reaches the fix: for row 2, two
    // presses.
    QTest::keyClick(canvas, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(canvas, Qt::Key_Down);
    // Shift+F10 asks for the context menu from the keyboard, with no mouse position.
    QTest::keyClick(canvas, Qt::Key_F10, Qt::ShiftModifier);
    QMenu *menu = waitForMenu(ui);
    ASSERT_NE(menu, nullptr);
    // The entry reached by one Down must be the cherry-pick, since the cherry-pick dialog is
    // expected next.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);

    QDialog *question = ui.waitForDialog(QStringLiteral("cherry-pick-dialog"));
    ASSERT_NE(question, nullptr);
    // The graph dialog must be closed while the question is shown.
    EXPECT_EQ(ui.find(QStringLiteral("graph-dialog")), nullptr); // gave way to the question
    // The question names the first seven characters of the fix's hash, its subject and the target
    // branch.
    EXPECT_TRUE(showsText(question,
        QStringLiteral("The changes of commit ") + setUp.fix.left(7)
            + QStringLiteral(" \u2014 fix on feature will be applied to branch \u201cmain\u201d as a new commit.")));
    // Return accepts the question.
    ui.press(Qt::Key_Return);
    ui.waitIdle();

    EXPECT_FALSE(ui.state().statusIsError()) << ui.state().statusMessage().toStdString();
    // The status holds the text key itself, compared as is.
    EXPECT_EQ(ui.state().statusMessage(), QStringLiteral("cherryPickCommitDone"));
    // HEAD~1 being main's old tip means exactly one new commit on main; g.txt and the subject show
    // it carries the fix.
    EXPECT_EQ(setUp.repo.rev(QStringLiteral("HEAD~1")), setUp.mainHead);
    EXPECT_EQ(setUp.repo.read("g.txt"), "fix\n");
    EXPECT_EQ(setUp.repo.git({"log", "-1", "--format=%s"}).trimmed(), QStringLiteral("fix on feature"));
}

// A fix made on another branch is found by a search over every branch and
// carried over from the search's results.
TEST(CherryPick, AFixFoundBySearchingEveryBranchIsCarriedOverFromTheHistory)
{
    FeatureFix setUp(false);
    UiDriver ui;
    openIn(ui, setUp.repo);
    ui.click(QStringLiteral("open-history"));
    // A QPointer turns null if the dialog is destroyed, which is why each wait below checks
    // `history` before using it.
    QPointer<CommitHistoryDialog> history
        = qobject_cast<CommitHistoryDialog *>(ui.waitForDialog(QStringLiteral("history-dialog")));
    ASSERT_TRUE(history);
    HistorySearchBar *search = history->searchBar();
    ASSERT_NE(search, nullptr);
    search->field()->setFocus();
    QTest::keyClicks(search->field(), QStringLiteral("fix on"));
    // Return runs the search; at first it covers only main's commits.
    QTest::keyClick(search->field(), Qt::Key_Return);
    // Only main's own commits: nothing.
    ASSERT_TRUE(ui.waitFor([&] { return history && !history->isLoading() && history->commits().isEmpty(); }));

    search->allBranchesBox()->setFocus();
    QTest::keyClick(search->allBranchesBox(), Qt::Key_Space);
    // Space ticks the all-branches box, which reruns the search; exactly one result is expected,
    // the fix.
    ASSERT_TRUE(ui.waitFor([&] { return history && !history->isLoading() && history->commits().size() == 1; }));
    EXPECT_EQ(history->commits().first().hash, setUp.fix);

    CommitHistoryList *list = history->list();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    // The Menu key opens the list's context menu for the current row, the first one after Home.
    QTest::keyClick(list, Qt::Key_Menu);
    QMenu *menu = list->menu();
    // The menu must be exposed on screen before its action is used.
    ASSERT_TRUE(menu && QTest::qWaitForWindowExposed(menu));
    QAction *cherryPick = menu->findChild<QAction *>(QStringLiteral("history-cherry-pick"));
    ASSERT_NE(cherryPick, nullptr);
    ASSERT_TRUE(cherryPick->isEnabled());
    cherryPick->trigger();

    ASSERT_NE(ui.waitForDialog(QStringLiteral("cherry-pick-dialog")), nullptr);
    ui.press(Qt::Key_Return);
    ui.waitIdle();
    EXPECT_FALSE(ui.state().statusIsError()) << ui.state().statusMessage().toStdString();
    EXPECT_EQ(setUp.repo.rev(QStringLiteral("HEAD~1")), setUp.mainHead);
    EXPECT_EQ(setUp.repo.read("g.txt"), "fix\n");
    EXPECT_EQ(setUp.repo.git({"log", "-1", "--format=%s"}).trimmed(), QStringLiteral("fix on feature"));
}

TEST(CherryPick, AConflictShowsContinueAndAbortUntilOneOfThemEndsIt)
{
    // Each ending runs on a fresh conflicting repository and a fresh window.
    for (const bool abort : {true, false}) {
        SCOPED_TRACE(abort ? "abort" : "continue");
        FeatureFix setUp(true);
        UiDriver ui;
        openIn(ui, setUp.repo);
        // No banner before any cherry-pick has started.
        EXPECT_EQ(ui.find(QStringLiteral("cherry-pick-banner")), nullptr);

        BranchGraphView *view = openGraph(ui);
        ASSERT_NE(view, nullptr);
        const int row = view->timeline().rowOf(setUp.fix);
        ASSERT_GE(row, 0);
        // A right click on the commit, as the platform reports it.
        QWidget *canvas = view->canvas();
        // The horizontal middle of the canvas and the vertical middle of the fix's row: with rows
        // 20 pixels high, row 2 is hit at y = 50.
        const QPoint at(canvas->width() / 2, row * graph::kRowHeight + graph::kRowHeight / 2);
        // A mouse-reason context-menu event sent straight to the canvas, with both the local and
        // the global position.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, canvas->mapToGlobal(at));
        QApplication::sendEvent(canvas, &rightClick);
        QMenu *menu = waitForMenu(ui);
        ASSERT_NE(menu, nullptr);
        QAction *pick = menu->findChild<QAction *>(QStringLiteral("graph-cherry-pick"));
        ASSERT_NE(pick, nullptr);
        ASSERT_TRUE(pick->isEnabled());
        pick->trigger();
        ASSERT_NE(ui.waitForDialog(QStringLiteral("cherry-pick-dialog")), nullptr);
        ui.click(QStringLiteral("confirm-action"));
        ui.waitIdle();

        // The pick stops on the conflict: the repository reports a cherry-pick in progress, the
        // status is an error, and the cherry-pick banner appears rather than the merge banner.
        ASSERT_TRUE(ui.state().repository()->cherryPickInProgress);
        EXPECT_TRUE(ui.state().statusIsError());
        ASSERT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("cherry-pick-banner")) != nullptr; }));
        EXPECT_EQ(ui.find(QStringLiteral("merge-banner")), nullptr);
        EXPECT_EQ(ui.find<QPushButton>(QStringLiteral("continue-cherry-pick"))->text(),
            QStringLiteral("Continue cherry-pick"));

        if (abort) {
            // Abort asks for confirmation first; afterwards f.txt is main's again and HEAD has not
            // moved.
            ui.click(QStringLiteral("abort-cherry-pick"));
            ASSERT_NE(ui.waitForDialog(QStringLiteral("confirm-feature-action")), nullptr);
            ui.click(QStringLiteral("confirm-action"));
            ui.waitIdle();
            EXPECT_EQ(setUp.repo.read("f.txt"), "main\n");
            EXPECT_EQ(setUp.repo.head(), setUp.mainHead);
        } else {
            // The conflict is settled outside the window by writing and staging f.txt; Refresh
            // makes the window see the staged file before Continue.
            setUp.repo.write("f.txt", "both\n").add("f.txt");
            ui.click(QStringLiteral("refresh"));
            ui.waitIdle();
            ui.click(QStringLiteral("continue-cherry-pick"));
            ui.waitIdle();
            // Continue finishes the pick as one commit on main's old tip with the fix's subject.
            EXPECT_EQ(setUp.repo.rev(QStringLiteral("HEAD~1")), setUp.mainHead);
            EXPECT_EQ(setUp.repo.git({"log", "-1", "--format=%s"}).trimmed(), QStringLiteral("fix on feature"));
        }
        // Either ending must clear the in-progress flag and remove the banner.
        EXPECT_FALSE(ui.state().repository()->cherryPickInProgress);
        EXPECT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("cherry-pick-banner")) == nullptr; }));
    }
}

TEST(CherryPick, TheTilingGraphWindowOffersItAndTheStatusLineCarriesTheConflict)
{
    FeatureFix setUp(true);
    // The tiling layout comes from the settings JSON, so the driver is started by hand and waits
    // until the repository has loaded.
    UiDriver ui {UiDriver::Options {.settingsJson = tilingSettings(setUp.repo)}};
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().repository() != nullptr; }));
    ui.waitIdle();

    // The right-Alt chord with g must bring up the branch graph.
    rightAltAnd('g');
    ASSERT_TRUE(ui.waitFor([&] { return ui.find<BranchGraphView>(QStringLiteral("branch-graph")) != nullptr; }));
    auto *view = ui.find<BranchGraphView>(QStringLiteral("branch-graph"));
    const int row = view->timeline().rowOf(setUp.fix);
    ASSERT_GE(row, 0);
    QWidget *canvas = view->canvas();
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(canvas, Qt::Key_Down);
    // Here the Menu key opens the commit menu instead of Shift+F10.
    QTest::keyClick(canvas, Qt::Key_Menu);
    QMenu *menu = waitForMenu(ui);
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_NE(ui.waitForDialog(QStringLiteral("cherry-pick-dialog")), nullptr);
    ui.press(Qt::Key_Return);
    ui.waitIdle();

    ASSERT_TRUE(ui.state().repository()->cherryPickInProgress);
    // In the tiling layout the conflict is carried by the tiling-operation item rather than a
    // banner; its primary button continues.
    ASSERT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("tiling-operation")) != nullptr; }));
    EXPECT_EQ(ui.find<QPushButton>(QStringLiteral("tiling-operation-primary"))->text(),
        uiText(QStringLiteral("continueCherryPick")));
    // The secondary button aborts, after the same confirmation as the banner's abort.
    ui.click(QStringLiteral("tiling-operation-secondary"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("confirm-feature-action")), nullptr);
    ui.click(QStringLiteral("confirm-action"));
    ui.waitIdle();
    EXPECT_FALSE(ui.state().repository()->cherryPickInProgress);
    EXPECT_EQ(setUp.repo.head(), setUp.mainHead);
    // The operation item goes away once the cherry-pick has ended.
    EXPECT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("tiling-operation")) == nullptr; }));
}
