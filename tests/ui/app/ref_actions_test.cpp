/*
 * Exercises the branch, tag and graph context menus: renaming a branch with its upstream, deleting
 * remote branches and tags, checking out a tag or a graph commit, and branching from there. Menus
 * are opened by the menu key, by Shift+F10 and by a synthesized context-menu event. menuAction
 * then waits for the named popup and finds an action by object name. Results are checked with git
 * itself through hasRef, both in the local clone and in the bare origin.
 */
#include "ui_helpers.h"

#include "ui/views/graph_view.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

using namespace corvane;
using namespace corvane::test;

namespace {

// Waits for the popup menu `objectName` and returns its action `actionName`.
QAction *menuAction(UiDriver &ui, const QString &objectName, const QString &actionName)
{
    QMenu *menu = nullptr;
    // The lambda stores the menu as it finds it. If it never shows, null is returned and the
    // caller's ASSERT stops the test.
    const bool shown = ui.waitFor([&] { return (menu = ui.find<QMenu>(objectName)) != nullptr; });
    EXPECT_TRUE(shown) << objectName.toStdString();
    return shown ? menu->findChild<QAction *>(actionName) : nullptr;
}

// A right click on `widget`, as the platform reports it.
void rightClick(QWidget *widget, QPoint at)
{
    // The event carries both the local point and its global position and is delivered at once,
    // without a real mouse.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

bool hasRef(const TempRepo &repo, const QString &ref)
{
    // rev-parse --verify -q exits 0 only when `ref` resolves, printing nothing otherwise.
    return runGit(repo.path(), {"rev-parse", "--verify", "-q", ref}).exitCode == 0;
}

} // namespace

TEST(BranchActions, RenameByKeyboardTakesTheUpstreamAlongWhenAsked)
{
    RepoWithOrigin remote;
    TempRepo &repo = *remote.repo;
    repo.checkoutNew("topic").write("t.txt", "t\n").commit("topic work");
    repo.git({"push", "-q", "-u", "origin", "topic"});
    repo.checkout("main");
    UiDriver ui;
    openIn(ui, repo);

    QWidget *chip = ui.find(QStringLiteral("branch-topic"));
    ASSERT_NE(chip, nullptr);
    chip->setFocus();
    QTest::keyClick(chip, Qt::Key_Menu);
    QAction *rename = menuAction(ui, QStringLiteral("branch-menu"), QStringLiteral("branch-rename"));
    ASSERT_NE(rename, nullptr);
    QMenu *menu = ui.find<QMenu>(QStringLiteral("branch-menu"));
    // One Down then Return picks the first entry; the test relies on that entry being rename.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);

    ASSERT_NE(ui.waitForDialog(QStringLiteral("rename-branch-dialog")), nullptr);
    auto *field = ui.find<QLineEdit>(QStringLiteral("branch-name"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("topic"));
    auto *moveUpstream = ui.find<QCheckBox>(QStringLiteral("rename-upstream"));
    ASSERT_NE(moveUpstream, nullptr);
    EXPECT_EQ(moveUpstream->text(), QStringLiteral("Rename on the remote too (origin/topic)"));
    // The checkbox names the tracked remote branch and starts unticked; Space then ticks it.
    EXPECT_FALSE(moveUpstream->isChecked());
    moveUpstream->setFocus();
    QTest::keyClick(moveUpstream, Qt::Key_Space);
    ui.type(QStringLiteral("branch-name"), QStringLiteral("feature/topic"));
    QTest::keyClick(ui.find<QLineEdit>(QStringLiteral("branch-name")), Qt::Key_Return);
    ui.waitIdle();

    EXPECT_FALSE(ui.state().statusIsError()) << ui.state().statusMessage().toStdString();
    // With the box ticked the branch is renamed both locally and on origin, and the new branch
    // tracks origin/feature/topic.
    EXPECT_EQ(ui.state().statusMessage(), QStringLiteral("upstreamRenamed"));
    EXPECT_TRUE(hasRef(repo, QStringLiteral("refs/heads/feature/topic")));
    EXPECT_FALSE(hasRef(repo, QStringLiteral("refs/heads/topic")));
    EXPECT_TRUE(hasRef(remote.bare, QStringLiteral("refs/heads/feature/topic")));
    EXPECT_FALSE(hasRef(remote.bare, QStringLiteral("refs/heads/topic")));
    EXPECT_EQ(repo.git({"rev-parse", "--abbrev-ref", "feature/topic@{upstream}"}).trimmed(),
        QStringLiteral("origin/feature/topic"));
}

TEST(BranchActions, DeletingTheRemoteBranchAsksNamingItAndKeepsTheLocalOne)
{
    RepoWithOrigin remote;
    TempRepo &repo = *remote.repo;
    repo.checkoutNew("old").write("o.txt", "o\n").commit("old work");
    repo.git({"push", "-q", "-u", "origin", "old"});
    repo.checkout("main");
    UiDriver ui;
    openIn(ui, repo);

    QWidget *chip = ui.find(QStringLiteral("branch-old"));
    ASSERT_NE(chip, nullptr);
    rightClick(chip, chip->rect().center());
    QAction *remove = menuAction(ui, QStringLiteral("branch-menu"), QStringLiteral("branch-delete-remote"));
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    QDialog *question = ui.waitForDialog(QStringLiteral("confirm-feature-action"));
    ASSERT_NE(question, nullptr);
    bool named = false;
    for (QLabel *label : question->findChildren<QLabel *>())
        named = named || label->text() == QStringLiteral("origin/old");
    EXPECT_TRUE(named);
    ui.click(QStringLiteral("confirm-action"));
    ui.waitIdle();

    EXPECT_FALSE(ui.state().statusIsError()) << ui.state().statusMessage().toStdString();
    EXPECT_FALSE(hasRef(remote.bare, QStringLiteral("refs/heads/old")));
    // Only the remote branch is removed; the local one remains.
    EXPECT_TRUE(hasRef(repo, QStringLiteral("refs/heads/old")));
}

TEST(TagActions, DeleteOnTheRemoteCheckOutAndDeleteLocally)
{
    RepoWithOrigin remote;
    TempRepo &repo = *remote.repo;
    repo.tag("v1", "first");
    const QString tagged = repo.head();
    repo.git({"push", "-q", "origin", "refs/tags/v1"});
    // A commit after the tag makes HEAD differ from the tagged commit, so the checkout can be seen
    // to move it.
    repo.write("next.txt", "n\n").commit("next");
    UiDriver ui;
    openIn(ui, repo);

    // The chip is focused again on every call, since the earlier dialogs moved focus away.
    // Shift+F10 then opens its context menu.
    const auto tagMenu = [&](const QString &actionName) {
        QWidget *chip = ui.find(QStringLiteral("tag-chip-v1"));
        EXPECT_NE(chip, nullptr);
        if (!chip)
            return static_cast<QAction *>(nullptr);
        chip->setFocus();
        QTest::keyClick(chip, Qt::Key_F10, Qt::ShiftModifier);
        return menuAction(ui, QStringLiteral("tag-menu"), actionName);
    };

    QAction *removeThere = tagMenu(QStringLiteral("tag-delete-remote-origin"));
    ASSERT_NE(removeThere, nullptr);
    EXPECT_EQ(removeThere->text(), QStringLiteral("Delete tag from origin…"));
    removeThere->trigger();
    ASSERT_NE(ui.waitForDialog(QStringLiteral("confirm-feature-action")), nullptr);
    ui.click(QStringLiteral("confirm-action"));
    ui.waitIdle();
    EXPECT_FALSE(hasRef(remote.bare, QStringLiteral("refs/tags/v1")));
    // Deleting on origin leaves the local tag.
    EXPECT_TRUE(hasRef(repo, QStringLiteral("refs/tags/v1")));

    QAction *checkout = tagMenu(QStringLiteral("tag-checkout"));
    ASSERT_NE(checkout, nullptr);
    checkout->trigger();
    ASSERT_NE(ui.waitForDialog(QStringLiteral("detached-head-dialog")), nullptr);
    ui.press(Qt::Key_Escape);
    ui.waitIdle();
    // The checkout is done by the time the dialog asks. Escape only declines it, leaving HEAD on
    // the tagged commit.
    EXPECT_EQ(repo.head(), tagged);
    // symbolic-ref fails when HEAD is detached.
    EXPECT_NE(runGit(repo.path(), {"symbolic-ref", "-q", "HEAD"}).exitCode, 0);

    QAction *remove = tagMenu(QStringLiteral("tag-delete"));
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    ASSERT_NE(ui.waitForDialog(QStringLiteral("confirm-feature-action")), nullptr);
    ui.click(QStringLiteral("confirm-action"));
    ui.waitIdle();
    EXPECT_FALSE(hasRef(repo, QStringLiteral("refs/tags/v1")));
}

TEST(GraphActions, CheckingOutACommitOffersABranchThere)
{
    TempRepo repo;
    repo.write("a.txt", "1\n").commit("one");
    const QString one = repo.head();
    repo.write("a.txt", "2\n").commit("two");
    UiDriver ui;
    openIn(ui, repo);

    ui.click(QStringLiteral("open-graph"));
    ASSERT_TRUE(ui.waitFor([&] { return ui.find<BranchGraphView>(QStringLiteral("branch-graph")) != nullptr; }));
    auto *view = ui.find<BranchGraphView>(QStringLiteral("branch-graph"));
    // rowOf gives the commit's row in the timeline, negative when it is not shown.
    const int row = view->timeline().rowOf(one);
    ASSERT_GE(row, 0);
    // Row r spans r to r+1 row heights, so the click lands mid-row. For row 1 the y is 1.5 row
    // heights, with x at half the canvas width.
    rightClick(view->canvas(), QPoint(view->canvas()->width() / 2, row * graph::kRowHeight + graph::kRowHeight / 2));
    QAction *checkout = menuAction(ui, QStringLiteral("graph-commit-menu"), QStringLiteral("graph-checkout"));
    ASSERT_NE(checkout, nullptr);
    checkout->trigger();

    ASSERT_NE(ui.waitForDialog(QStringLiteral("detached-head-dialog")), nullptr);
    // HEAD is already on the commit when the detached-head dialog opens; confirming it offers a
    // new branch there.
    EXPECT_EQ(repo.head(), one);
    ui.click(QStringLiteral("confirm-action"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("new-branch-dialog")), nullptr);
    ui.type(QStringLiteral("branch-name"), QStringLiteral("from-one"));
    QTest::keyClick(ui.find<QLineEdit>(QStringLiteral("branch-name")), Qt::Key_Return);
    ui.waitIdle();
    EXPECT_EQ(repo.git({"branch", "--show-current"}).trimmed(), QStringLiteral("from-one"));
    // The new branch is checked out and points at the same commit.
    EXPECT_EQ(repo.head(), one);
}
