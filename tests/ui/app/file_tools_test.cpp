// A changed file's diff leads to who wrote its lines and to its history,
// the way a user gets there: the file's name in the changes list, then
// "Blame" or "File history" in its diff.

#include "ui_helpers.h"

#include "ui/history/blame_view.h"
#include "ui/history/commit_history_dialog.h"

#include <QPushButton>

using namespace corvane;
using namespace corvane::test;

TEST(FileToolsWindow, AChangedFilesDiffOpensItsBlameAndItsHistory)
{
    TempRepo repo;
    repo.write("a.txt", "1\n2\n").commit("first");
    repo.write("a.txt", "1\ntwo\n").commit("second");
    repo.write("a.txt", "1\ntwo\n3\n").write("new.txt", "new\n");
    UiDriver ui;
    openIn(ui, repo);

    clickChange(ui, QStringLiteral("a.txt"), false);
    QDialog *diff = ui.waitForDialog(QStringLiteral("file-diff-dialog"));
    ASSERT_NE(diff, nullptr);
    ui.click(QStringLiteral("diff-blame"));
    auto *blame = qobject_cast<BlameDialog *>(ui.waitForDialog(QStringLiteral("blame-dialog")));
    ASSERT_NE(blame, nullptr);
    BlameView *view = blame->view();
    ASSERT_TRUE(ui.waitFor([&] { return !view->isLoading() && view->model()->assignedLines() == 2; }));
    EXPECT_TRUE(view->model()->commitText(0).contains(QStringLiteral("first")));
    EXPECT_TRUE(view->model()->commitText(1).contains(QStringLiteral("second")));
    ui.press(Qt::Key_Escape);
    ASSERT_TRUE(ui.waitFor([&] { return ui.dialog() == diff; }));

    ui.click(QStringLiteral("diff-file-history"));
    auto *history = qobject_cast<CommitHistoryDialog *>(ui.waitForDialog(QStringLiteral("history-dialog")));
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(ui.waitFor([&] { return !history->isLoading() && history->commits().size() == 2; }));
    EXPECT_EQ(history->commits().at(0).subject, QStringLiteral("second"));
    EXPECT_EQ(history->commits().at(1).subject, QStringLiteral("first"));
    ui.press(Qt::Key_Escape);
    ASSERT_TRUE(ui.waitFor([&] { return ui.dialog() == diff; }));
    ui.press(Qt::Key_Escape);
    ASSERT_TRUE(ui.waitFor([&] { return ui.dialog() == nullptr; }));

    // A file HEAD does not know yet has neither.
    clickChange(ui, QStringLiteral("new.txt"), false);
    ASSERT_NE(ui.waitForDialog(QStringLiteral("file-diff-dialog")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("diff-blame")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("diff-file-history")), nullptr);
}
