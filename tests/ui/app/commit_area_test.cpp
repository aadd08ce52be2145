// The commit area and discarding in the real window, by keys and clicks:
// a summary with a description, amending the last commit, and throwing a
// file's changes away into the trash.

#include "ui_helpers.h"

#include "support/scoped_env.h"
#include "ui/common/ui_text.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace corvane;
using namespace corvane::test;

namespace {

QString storedMessage(TempRepo &repo)
{
    // %B is the raw message of HEAD; git stores it with trailing newlines, which are stripped so
    // the result compares to the text as typed.
    QString message = repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%B")});
    while (message.endsWith(QLatin1Char('\n')))
        message.chop(1);
    return message;
}

QString focusedName()
{
    // An empty name when nothing has the focus, so the waits keep polling instead of dereferencing
    // null.
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// Types into whatever has the focus, a line end as the Return key.
void typeHere(const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    // An ASSERT in a void helper only returns from the helper; the test then goes on with its next
    // step.
    ASSERT_NE(target, nullptr);
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            // In the summary line Return does not add a line; in the description it starts a new
            // line.
            QTest::keyClick(target, Qt::Key_Return);
        } else if (c.unicode() < 128) {
            // ASCII characters go through QTest as real key clicks.
            QTest::keyClick(target, c.toLatin1());
        } else {
            // Beyond ASCII a keyboard layout delivers the text with no key code.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
    }
}

// Clicks the discard button at the end of the row of `path`.
void clickDiscard(UiDriver &ui, const QString &path)
{
    // The row of a change in the view is taken to match its position in the model's changes.
    auto *list = ui.find<ChangesList>(QStringLiteral("changes-list"));
    ASSERT_NE(list, nullptr);
    const auto &changes = list->changesModel()->changes();
    for (int row = 0; row < changes.size(); ++row) {
        if (changes.at(row).path != path)
            continue;
        const QModelIndex index = list->model()->index(row, 0);
        // Scrolling first keeps the row, and so its discard button, inside the viewport.
        list->scrollTo(index);
        // The button's rectangle is derived from the row's visual rectangle, in viewport
        // coordinates, which is where the click is sent.
        const QPoint at = ChangesDelegate::discardRect(list->visualRect(index)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return;
    }
    // Reached only when no change has this path.
    FAIL() << "no change " << path.toStdString();
}

} // namespace

TEST(CommitArea, TheKeyboardAloneCommitsASummaryWithADescription)
{
    TempRepo repo;
    repo.write("a.txt", "1\n").commit("base").write("a.txt", "2\n").add("a.txt");
    UiDriver ui;
    openIn(ui, repo);

    // Ctrl+M moves the focus to the summary field.
    ui.press(Qt::CTRL | Qt::Key_M);
    ASSERT_TRUE(ui.waitFor([] { return focusedName() == QLatin1String("commit-message"); }));
    // 73 characters is long enough for the summary hint to appear.
    const QString longSummary(73, QLatin1Char('x'));
    typeHere(longSummary);
    EXPECT_NE(ui.find(QStringLiteral("commit-summary-hint")), nullptr);
    // Select all, so the typed summary replaces the long one and the hint goes away.
    ui.press(Qt::CTRL | Qt::Key_A);
    // A summary that starts with a dash is expected to be stored verbatim, as the message check
    // below shows.
    typeHere(QStringLiteral("-q Fix the parser"));
    EXPECT_EQ(ui.find(QStringLiteral("commit-summary-hint")), nullptr);

    ui.press(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("commit-description"));
    // The blank line and the non-ASCII text take typeHere's Return and no-key-code paths.
    typeHere(QStringLiteral("It choked on tabs.\n\nТеперь нет ✓"));
    // Ctrl+Return commits from the description; the stored message is the summary, a blank line,
    // then the description, and both fields are emptied afterwards.
    ui.press(Qt::CTRL | Qt::Key_Return);
    ui.waitIdle();
    EXPECT_EQ(storedMessage(repo), QStringLiteral("-q Fix the parser\n\nIt choked on tabs.\n\nТеперь нет ✓"));
    EXPECT_EQ(ui.find<QLineEdit>(QStringLiteral("commit-message"))->text(), QString());
    EXPECT_EQ(ui.find<QPlainTextEdit>(QStringLiteral("commit-description"))->toPlainText(), QString());
}

TEST(CommitArea, TheMouseAmendsTheLastCommitWithItsMessageLoaded)
{
    TempRepo repo;
    // The last commit has both a summary and a body, so amending must load each into its own
    // field.
    repo.write("a.txt", "1\n").commit("base").write("b.txt", "b\n").commit("Add b\n\nBecause b.");
    const QString base = repo.rev(QStringLiteral("HEAD~1"));
    repo.write("c.txt", "forgotten\n").add("c.txt");
    UiDriver ui;
    openIn(ui, repo);

    auto *amend = ui.find<QCheckBox>(QStringLiteral("amend-commit"));
    ASSERT_NE(amend, nullptr);
    // Clicked 8 pixels in from the left, where the check indicator is drawn, at half the box's
    // height.
    QTest::mouseClick(amend, Qt::LeftButton, Qt::NoModifier, QPoint(8, amend->height() / 2));
    auto *summary = ui.find<QLineEdit>(QStringLiteral("commit-message"));
    auto *description = ui.find<QPlainTextEdit>(QStringLiteral("commit-description"));
    // The fields are filled after the click, so the summary is polled.
    ASSERT_TRUE(ui.waitFor([&] { return summary->text() == QLatin1String("Add b"); }));
    EXPECT_EQ(description->toPlainText(), QStringLiteral("Because b."));
    EXPECT_TRUE(amend->isChecked());
    auto *button = ui.find<QPushButton>(QStringLiteral("create-commit"));
    // While amending the button offers to amend instead of to create.
    EXPECT_EQ(button->text(), uiText(QStringLiteral("amendCommit")));

    // Only the summary is replaced; the loaded description stays.
    ui.type(QStringLiteral("commit-message"), QStringLiteral("Add b and c"));
    QTest::mouseClick(button, Qt::LeftButton);
    ui.waitIdle();
    EXPECT_EQ(storedMessage(repo), QStringLiteral("Add b and c\n\nBecause b."));
    // An amend rewrites the last commit, so its parent stays the base, and the commit now holds
    // both b.txt and c.txt.
    EXPECT_EQ(repo.rev(QStringLiteral("HEAD~1")), base);
    EXPECT_EQ(repo.git({QStringLiteral("show"), QStringLiteral("--name-only"), QStringLiteral("--format=")})
                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts),
        (QStringList {QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
    // Amending unticks the box and restores the button's text.
    EXPECT_FALSE(amend->isChecked());
    EXPECT_EQ(button->text(), uiText(QStringLiteral("createCommit")));
}

TEST(CommitArea, AFileIsDiscardedByClickOrByDeleteAndFoundInTheTrash)
{
    QTemporaryDir home;
    ScopedEnv env;
    // HOME and XDG_DATA_HOME point into a temporary directory, so the trash lands under
    // data/Trash, the layout of the freedesktop trash under XDG_DATA_HOME.
    env.set("HOME", QFile::encodeName(home.path()));
    env.set("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    const QString trash = home.filePath(QStringLiteral("data/Trash/files"));
    TempRepo repo;
    repo.write("a.txt", "base\n").write("b.txt", "base\n").commit("base");
    // Both files are changed but not staged, one to be discarded by mouse and one by keyboard.
    repo.write("a.txt", "mouse work\n").write("b.txt", "keyboard work\n");
    UiDriver ui;
    openIn(ui, repo);

    // The mouse path: the row's discard button, then the confirmation.
    clickDiscard(ui, QStringLiteral("a.txt"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("confirm-feature-action")), nullptr);
    ui.click(QStringLiteral("confirm-action"));
    ui.waitIdle();
    EXPECT_EQ(repo.read("a.txt"), "base\n");

    auto *list = ui.find<ChangesList>(QStringLiteral("changes-list"));
    ASSERT_NE(list, nullptr);
    // Only b.txt is left, so it is row 0.
    ASSERT_EQ(list->changesModel()->changes().size(), 1);
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    // The keyboard path: Delete on the current row, then Return on the question.
    ui.press(Qt::Key_Delete);
    ASSERT_NE(ui.waitForDialog(QStringLiteral("confirm-feature-action")), nullptr);
    ui.press(Qt::Key_Return);
    ui.waitIdle();
    EXPECT_EQ(repo.read("b.txt"), "base\n");
    EXPECT_TRUE(ui.state().repository()->clean);

    QStringList kept;
    // Each entry under files is read as a directory whose files are the discarded contents;
    // sorting makes the comparison independent of discard order.
    for (const QString &item : QDir(trash).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString &file : QDir(trash + QLatin1Char('/') + item).entryList(QDir::Files))
            kept << QString::fromUtf8(readFile(trash + QLatin1Char('/') + item + QLatin1Char('/') + file));
    kept.sort();
    EXPECT_EQ(kept, (QStringList {QStringLiteral("keyboard work\n"), QStringLiteral("mouse work\n")}));
}

TEST(CommitArea, TheTilingChangesWindowCommitsAndAmendsByKeys)
{
    TempRepo repo;
    repo.write("a.txt", "1\n").commit("base").write("a.txt", "2\n").add("a.txt");
    UiDriver ui {UiDriver::Options {.settingsJson = tilingSettings(repo)}};
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().repository() != nullptr; }));
    ui.waitIdle();

    // The right-Alt chord with i must bring up the tiling changes window.
    rightAltAnd('i');
    ASSERT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("tiling-window-changes")) != nullptr; }));
    ui.press(Qt::CTRL | Qt::Key_M);
    ASSERT_TRUE(ui.waitFor([] { return focusedName() == QLatin1String("commit-message"); }));
    typeHere(QStringLiteral("Change a"));
    ui.press(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("commit-description"));
    typeHere(QStringLiteral("First reason."));
    ui.press(Qt::CTRL | Qt::Key_Return);
    ui.waitIdle();
    EXPECT_EQ(storedMessage(repo), QStringLiteral("Change a\n\nFirst reason."));
    // Recorded after the first commit, so the amend below can be checked against it.
    const QString base = repo.rev(QStringLiteral("HEAD~1"));

    // Tab to the amend toggle, Space loads the message, the description is
    // extended and Ctrl+Enter amends.
    ui.press(Qt::CTRL | Qt::Key_M);
    ASSERT_TRUE(ui.waitFor([] { return focusedName() == QLatin1String("commit-message"); }));
    // From the summary, the first Tab reaches the description and the second the amend toggle.
    ui.press(Qt::Key_Tab);
    ui.press(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("amend-commit"));
    // Space ticks the toggle, which loads the last message into the fields.
    ui.press(Qt::Key_Space);
    auto *description = ui.find<QPlainTextEdit>(QStringLiteral("commit-description"));
    ASSERT_NE(description, nullptr);
    ASSERT_TRUE(ui.waitFor([&] { return description->toPlainText() == QLatin1String("First reason."); }));
    description->setFocus();
    // The cursor goes to the end so the new text follows the loaded description.
    description->moveCursor(QTextCursor::End);
    // The leading newline becomes Return, so a single line break separates the two reasons.
    typeHere(QStringLiteral("\nSecond reason."));
    ui.press(Qt::CTRL | Qt::Key_Return);
    ui.waitIdle();
    EXPECT_EQ(storedMessage(repo), QStringLiteral("Change a\n\nFirst reason.\nSecond reason."));
    // The parent is unchanged, so the commit was amended rather than added.
    EXPECT_EQ(repo.rev(QStringLiteral("HEAD~1")), base);
}
