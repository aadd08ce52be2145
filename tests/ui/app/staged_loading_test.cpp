// A repository is shown in two stages: the changes, branches and tags as
// soon as git has listed them, the recent commits and the graph when the
// history walk is done. The history stage is held back here, so that what
// the window shows in between can be checked without depending on timing.

#include "ui_helpers.h"

#include "ui/common/ui_text.h"
#include "ui/views/graph_view.h"

#include <QCheckBox>

using namespace corvane;
using namespace corvane::test;

namespace {

// The texts of the labels in the recent-commit row `row`.
QStringList recentCommitTexts(UiDriver &ui, int row)
{
    QStringList texts;
    QWidget *widget = ui.find(QStringLiteral("recent-commit-%1").arg(row));
    if (!widget)
        return texts;
    for (QLabel *label : widget->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

bool changeListed(UiDriver &ui, const QString &path)
{
    auto *list = ui.find<ChangesList>(QStringLiteral("changes-list"));
    if (!list)
        return false;
    for (const GitChange &change : list->changesModel()->changes())
        if (change.path == path)
            return true;
    return false;
}

bool graphSaysLoading(BranchGraphView *view)
{
    if (!view->showsEmptyHint())
        return false;
    for (QLabel *label : view->findChildren<QLabel *>())
        if (label->isVisible() && label->text() == uiText(QStringLiteral("historyIsLoading")))
            return true;
    return false;
}

} // namespace

TEST(StagedLoading, ChangesShowWhileTheHistoryLoadsAndARefreshKeepsTheOldHistory)
{
    TempRepo repo;
    repo.write("a.txt", "one\n").commit("first").write("a.txt", "changed\n");
    UiDriver ui;
    ui.state().setHistoryStageHeld(true);
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().startupReady(); }));
    ui.waitIdle();
    ui.openThroughChooser(repo.path());

    // The changes are there and can be worked on; the history card waits
    // quietly rather than claiming there are no commits.
    ASSERT_TRUE(ui.state().repository());
    EXPECT_FALSE(ui.state().repository()->historyLoaded);
    EXPECT_TRUE(changeListed(ui, QStringLiteral("a.txt")));
    EXPECT_EQ(labelText(ui, QStringLiteral("no-commits")), uiText(QStringLiteral("historyIsLoading")));
    EXPECT_EQ(ui.find(QStringLiteral("recent-commit-0")), nullptr);
    // The branch listing already says there is a commit to amend.
    EXPECT_NE(ui.find<QCheckBox>(QStringLiteral("amend-commit")), nullptr);

    ui.state().setHistoryStageHeld(false);
    ASSERT_TRUE(ui.waitFor([&] { return recentCommitTexts(ui, 0).contains(QStringLiteral("first")); }));
    EXPECT_EQ(ui.find(QStringLiteral("no-commits")), nullptr);
    EXPECT_TRUE(ui.state().repository()->historyLoaded);

    // A commit reloads the repository: the old history stays on screen
    // until the new one is read, never an empty card.
    ui.waitIdle();
    ui.state().setHistoryStageHeld(true);
    clickChange(ui, QStringLiteral("a.txt"), true);
    ui.waitIdle();
    ui.type(QStringLiteral("commit-message"), QStringLiteral("second"));
    ui.press(Qt::CTRL | Qt::Key_Return);
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().statusMessage() == QStringLiteral("commitCreated"); }));
    ui.waitIdle();
    EXPECT_TRUE(ui.state().repository()->clean);
    EXPECT_FALSE(ui.state().repository()->historyLoaded);
    EXPECT_TRUE(recentCommitTexts(ui, 0).contains(QStringLiteral("first")));
    EXPECT_EQ(ui.find(QStringLiteral("no-commits")), nullptr);

    ui.state().setHistoryStageHeld(false);
    ASSERT_TRUE(ui.waitFor([&] { return recentCommitTexts(ui, 0).contains(QStringLiteral("second")); }));
    EXPECT_TRUE(recentCommitTexts(ui, 1).contains(QStringLiteral("first")));
}

TEST(StagedLoading, TheTilingGraphWindowWaitsForTheHistory)
{
    TempRepo repo;
    repo.write("a.txt", "one\n").commit("first").write("a.txt", "two\n").commit("second");
    UiDriver ui {UiDriver::Options {.settingsJson = tilingSettings(repo)}};
    ui.state().setHistoryStageHeld(true);
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().repository() != nullptr; }));
    ui.waitIdle();

    rightAltAnd('g');
    ASSERT_TRUE(ui.waitFor([&] { return ui.find<BranchGraphView>(QStringLiteral("branch-graph")) != nullptr; }));
    auto *view = ui.find<BranchGraphView>(QStringLiteral("branch-graph"));
    EXPECT_TRUE(graphSaysLoading(view));

    ui.state().setHistoryStageHeld(false);
    ASSERT_TRUE(ui.waitFor([&] { return view->timeline().rowCount() == 2; }));
    EXPECT_FALSE(view->showsEmptyHint());
    EXPECT_EQ(view->timeline().rowOf(repo.head()), 0);
}
