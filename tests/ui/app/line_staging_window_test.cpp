// Choosing lines in a change's diff and staging or discarding only them,
// the way a user does it: open the file's diff from the changes list, click
// a line, press the button.

#include "ui_helpers.h"

#include <QAbstractItemView>
#include <QPushButton>

using namespace corvane;
using namespace corvane::test;

namespace {

// Clicks the diff row showing `text` ("+TOP"), with `modifiers` held.
void clickLine(QAbstractItemView *lines, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QModelIndexList found
        = lines->model()->match(lines->model()->index(0, 0), Qt::AccessibleTextRole, text, 1, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    lines->scrollTo(found.first());
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, modifiers, lines->visualRect(found.first()).center());
}

struct TwoHunks {
    TempRepo repo;
    TwoHunks()
    {
        repo.write("a.txt", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n").commit("first");
        repo.write("a.txt", "1\nTOP\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\nBOTTOM\n12\n");
    }
};

} // namespace

TEST(LineStagingWindow, AClickedLineIsStagedAloneAndAnotherIsDiscardedWithACopyKept)
{
    TwoHunks two;
    UiDriver ui;
    openIn(ui, two.repo);

    clickChange(ui, QStringLiteral("a.txt"), false); // the name opens the diff
    QDialog *dialog = ui.waitForDialog(QStringLiteral("file-diff-dialog"));
    ASSERT_NE(dialog, nullptr);
    QAbstractItemView *lines = nullptr;
    ASSERT_TRUE(ui.waitFor([&] { return (lines = ui.find<QAbstractItemView>(QStringLiteral("file-diff-lines"))); }));
    auto *stage = ui.find<QPushButton>(QStringLiteral("stage-lines"));
    ASSERT_NE(stage, nullptr);
    EXPECT_FALSE(stage->isEnabled()) << "nothing chosen yet";

    clickLine(lines, QStringLiteral("+TOP"));
    ASSERT_TRUE(ui.waitFor([&] { return stage->isEnabled(); }));
    ui.click(QStringLiteral("stage-lines"));
    ASSERT_TRUE(ui.waitFor([&] { return two.repo.git({"diff", "--cached"}).contains(QStringLiteral("+TOP")); }));
    ui.waitIdle();
    EXPECT_FALSE(two.repo.git({"diff", "--cached"}).contains(QStringLiteral("BOTTOM")));
    EXPECT_TRUE(two.repo.git({"diff"}).contains(QStringLiteral("+BOTTOM")));
    EXPECT_FALSE(ui.state().statusIsError()) << ui.state().statusMessage().toStdString();

    // The diff shows the staged line in its own section now; the other
    // line is thrown away after a question, and only it.
    ASSERT_TRUE(ui.waitFor([&] {
        lines = ui.find<QAbstractItemView>(QStringLiteral("file-diff-lines"));
        return lines
            && !lines->model()
                    ->match(lines->model()->index(0, 0), Qt::AccessibleTextRole, QStringLiteral("+BOTTOM"), 1,
                        Qt::MatchExactly)
                    .isEmpty();
    }));
    clickLine(lines, QStringLiteral("+BOTTOM"));
    auto *discard = ui.find<QPushButton>(QStringLiteral("discard-lines"));
    ASSERT_NE(discard, nullptr);
    ASSERT_TRUE(ui.waitFor([&] { return discard->isEnabled(); }));
    ui.click(QStringLiteral("discard-lines"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("confirm-feature-action")), nullptr);
    ui.click(QStringLiteral("confirm-action"));
    ASSERT_TRUE(ui.waitFor([&] { return !two.repo.read(QStringLiteral("a.txt")).contains("BOTTOM"); }));
    ui.waitIdle();
    EXPECT_EQ(two.repo.read(QStringLiteral("a.txt")), QByteArray("1\nTOP\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n"));
    EXPECT_TRUE(two.repo.git({"diff", "--cached"}).contains(QStringLiteral("+TOP")));
    EXPECT_FALSE(ui.state().statusIsError()) << ui.state().statusMessage().toStdString();
}

// The tiling diff window offers the same line actions: a line chosen there
// is staged alone, and the window shows it staged afterwards.
TEST(LineStagingWindow, TheTilingDiffWindowStagesAChosenLine)
{
    TwoHunks two;
    UiDriver ui {UiDriver::Options {.settingsJson = tilingSettings(two.repo)}};
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().repository() != nullptr; }));
    ui.waitIdle();

    rightAltAnd('i');
    ASSERT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("tiling-window-changes")) != nullptr; }));
    ASSERT_TRUE(ui.waitFor([&] { return ui.find<ChangesList>(QStringLiteral("changes-list")) != nullptr; }));
    clickChange(ui, QStringLiteral("a.txt"), false);
    QAbstractItemView *lines = nullptr;
    ASSERT_TRUE(ui.waitFor([&] { return (lines = ui.find<QAbstractItemView>(QStringLiteral("file-diff-lines"))); }));
    EXPECT_EQ(ui.dialog(), nullptr) << "shown in the diff window, not a dialog";
    auto *stage = ui.find<QPushButton>(QStringLiteral("stage-lines"));
    ASSERT_NE(stage, nullptr);

    clickLine(lines, QStringLiteral("+BOTTOM"));
    ASSERT_TRUE(ui.waitFor([&] { return stage->isEnabled(); }));
    ui.click(QStringLiteral("stage-lines"));
    ASSERT_TRUE(ui.waitFor([&] { return two.repo.git({"diff", "--cached"}).contains(QStringLiteral("+BOTTOM")); }));
    ui.waitIdle();
    EXPECT_FALSE(two.repo.git({"diff", "--cached"}).contains(QStringLiteral("TOP")));
    EXPECT_TRUE(two.repo.git({"diff"}).contains(QStringLiteral("+TOP")));
    EXPECT_FALSE(ui.state().statusIsError()) << ui.state().statusMessage().toStdString();
}
