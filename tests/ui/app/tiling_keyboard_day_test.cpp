// A working day in the tiling mode with the keyboard alone: every step is a
// key press (the workspace's chords, Right Alt with a letter, Tab, Space,
// Enter, typing), and after each one the repository itself is checked.
// Files are edited the way a user edits them, outside the program.

#include "ui_helpers.h"

#include "ui/tiling/workspace_keys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace corvane;
using namespace corvane::test;

namespace {

class KeyboardDay {
public:
    explicit KeyboardDay(const QByteArray &settings)
        : ui(UiDriver::Options {.settingsJson = settings})
    {
    }

    // Moves the focus with Tab (or Shift+Tab) until it stands on the
    // control `objectName`; false when the focus chain never reaches it.
    bool tabTo(const QString &objectName, bool backwards = false)
    {
        for (int i = 0; i < 120; ++i) {
            QWidget *focus = QApplication::focusWidget();
            if (focus && focus->objectName() == objectName && focus->isVisible())
                return true;
            // Tab types a tab in a code editor; Ctrl+Tab leaves it. A text
            // field where Tab moves on (the commit description) is left by Tab.
            auto *code = qobject_cast<QPlainTextEdit *>(focus);
            const bool typesTabs = code && !code->isReadOnly() && !code->tabChangesFocus();
            Qt::KeyboardModifiers held = typesTabs ? Qt::ControlModifier : Qt::NoModifier;
            if (backwards)
                held |= Qt::ShiftModifier;
            ui.press(QKeyCombination(held, backwards ? Qt::Key_Backtab : Qt::Key_Tab));
            QCoreApplication::processEvents();
        }
        return false;
    }

    void type(const QString &text)
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, text);
    }

    // Right Alt + letter, once the main window has the keyboard. Right Alt
    // in a text field is AltGr and types, so the user first leaves the
    // field with Tab.
    void tool(char letter)
    {
        ui.window().activateWindow();
        (void)QTest::qWaitForWindowActive(&ui.window(), 5000);
        for (int i = 0; i < 20 && editingText(); ++i)
            ui.press(Qt::Key_Tab);
        ASSERT_FALSE(editingText());
        rightAltAnd(letter);
        QCoreApplication::processEvents();
    }

    // Waits until the window `id` is on screen and holds the keyboard focus.
    bool windowFocused(const QString &id)
    {
        return ui.waitFor([&] {
            QWidget *frame = ui.find(QStringLiteral("tiling-window-") + id);
            QWidget *focus = QApplication::focusWidget();
            return frame && focus && (focus == frame || frame->isAncestorOf(focus));
        });
    }

    // Stages the first listed change with Space in the changes window and
    // commits it with Ctrl+M, the message and Ctrl+Enter.
    void stageFirstAndCommit(const QString &message, TempRepo &repo)
    {
        tool('i');
        ASSERT_TRUE(windowFocused(QStringLiteral("changes")));
        ASSERT_TRUE(tabTo(QStringLiteral("changes-list")));
        ui.press(Qt::Key_Space);
        ui.waitIdle();
        ASSERT_FALSE(repo.git({QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--name-only")})
                         .trimmed()
                         .isEmpty());
        ui.press(Qt::CTRL | Qt::Key_M);
        ASSERT_TRUE(ui.waitFor([] {
            auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            return field && field->objectName() == QLatin1String("commit-message");
        }));
        type(message);
        ui.press(Qt::CTRL | Qt::Key_Return);
        ui.waitIdle();
        EXPECT_EQ(subject(repo), message);
    }

    // A conflict window too narrow for three panels shows the versions as
    // tabs, the result in front: Tab reaches the tab bar, Left the
    // incoming version.
    void showIncomingVersion()
    {
        auto *tabs = ui.find<QTabWidget>(QStringLiteral("conflict-tabs"));
        if (!tabs || !tabs->isVisible())
            return;
        ASSERT_TRUE(tabTo(QStringLiteral("qt_tabwidget_tabbar")));
        for (int i = 0; i < 3 && tabs->currentIndex() != 1; ++i)
            ui.press(tabs->currentIndex() > 1 ? Qt::Key_Left : Qt::Key_Right);
        ASSERT_EQ(tabs->currentIndex(), 1);
    }

    static QString subject(TempRepo &repo)
    {
        return repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")}).trimmed();
    }
    static QString branch(TempRepo &repo)
    {
        return repo.git({QStringLiteral("branch"), QStringLiteral("--show-current")}).trimmed();
    }

    UiDriver ui;
};

} // namespace

TEST(TilingKeyboardDay, EveryStepOfADayIsReachedByKeys)
{
    RepoWithOrigin origin;
    TempRepo &repo = *origin.repo;
    KeyboardDay day("{\"recentRepositories\":[],\"tilingMode\":true}");
    UiDriver &ui = day.ui;
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().startupReady(); }));
    ui.waitIdle();

    // Open the repository: Ctrl+O, its path typed into the chooser, Enter.
    ui.press(Qt::CTRL | Qt::Key_O);
    ASSERT_NE(ui.waitForDialog(QStringLiteral("folder-chooser")), nullptr);
    ASSERT_TRUE(day.tabTo(QStringLiteral("fileNameEdit")));
    day.type(repo.path());
    ui.press(Qt::Key_Return);
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().repository() && ui.dialog() == nullptr; }));
    ui.waitIdle();
    ASSERT_EQ(ui.state().repository()->path, repo.path());
    ASSERT_NE(ui.find(QStringLiteral("tiling-workspace")), nullptr);

    // Stage and commit a new file.
    repo.write("notes.txt", "first notes\n");
    ui.press(Qt::CTRL | Qt::Key_R);
    ui.waitIdle();
    day.stageFirstAndCommit(QStringLiteral("Add notes"), repo);
    EXPECT_EQ(repo.git({QStringLiteral("status"), QStringLiteral("--porcelain")}), QString());

    // A new branch (Right Alt + B), which becomes the current one, and a
    // commit on it.
    day.tool('b');
    ASSERT_NE(ui.waitForDialog(QStringLiteral("new-branch-dialog")), nullptr);
    day.type(QStringLiteral("feature"));
    ui.press(Qt::Key_Return);
    ui.waitIdle();
    ASSERT_EQ(KeyboardDay::branch(repo), QStringLiteral("feature"));
    repo.write("readme.txt", "hello from feature\n");
    ui.press(Qt::CTRL | Qt::Key_R);
    ui.waitIdle();
    day.stageFirstAndCommit(QStringLiteral("Feature greeting"), repo);

    // Back to main from the branches window (Right Alt + V), and a commit
    // there that touches the same line.
    day.tool('v');
    ASSERT_TRUE(day.windowFocused(QStringLiteral("branches")));
    ASSERT_TRUE(day.tabTo(QStringLiteral("branch-main")));
    ui.press(Qt::Key_Space);
    ui.waitIdle();
    ASSERT_EQ(KeyboardDay::branch(repo), QStringLiteral("main"));
    repo.write("readme.txt", "hello from main\n");
    ui.press(Qt::CTRL | Qt::Key_R);
    ui.waitIdle();
    day.stageFirstAndCommit(QStringLiteral("Main greeting"), repo);

    // Merge feature: its button in the branches window, Enter in the dialog.
    day.tool('v');
    ASSERT_TRUE(day.windowFocused(QStringLiteral("branches")));
    ASSERT_TRUE(day.tabTo(QStringLiteral("merge-branch")));
    ui.press(Qt::Key_Space);
    ASSERT_NE(ui.waitForDialog(QStringLiteral("merge-dialog")), nullptr);
    ui.press(Qt::Key_Return);
    ui.waitIdle();
    ASSERT_TRUE(repo.exists(QStringLiteral(".git/MERGE_HEAD")));
    ASSERT_EQ(
        repo.git({QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U")}).trimmed(),
        QStringLiteral("readme.txt"));

    // The conflict: Enter on the file in the changes window opens the
    // conflict editor; the incoming version is taken and saved.
    day.tool('i');
    ASSERT_TRUE(day.windowFocused(QStringLiteral("changes")));
    ASSERT_TRUE(day.tabTo(QStringLiteral("changes-list")));
    ui.press(Qt::Key_Return);
    ASSERT_TRUE(day.windowFocused(QStringLiteral("conflicts")));
    ASSERT_TRUE(ui.waitFor(
        [&] { return ui.find(QStringLiteral("conflict-tabs")) || ui.find(QStringLiteral("choose-incoming")); }));
    day.showIncomingVersion();
    ASSERT_TRUE(ui.waitFor([&] {
        auto *choose = ui.find<QPushButton>(QStringLiteral("choose-incoming"));
        return choose && choose->isEnabled();
    }));
    ASSERT_TRUE(day.tabTo(QStringLiteral("choose-incoming")));
    ui.press(Qt::Key_Space);
    ASSERT_TRUE(day.tabTo(QStringLiteral("save-conflict")));
    ui.press(Qt::Key_Space);
    ui.waitIdle();
    EXPECT_TRUE(repo.git({QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U")})
                    .trimmed()
                    .isEmpty());
    EXPECT_EQ(repo.read(QStringLiteral("readme.txt")), QByteArray("hello from feature\n"));

    // Complete the merge from the workspace's notice.
    ASSERT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("tiling-operation-primary")) != nullptr; }));
    ASSERT_TRUE(day.tabTo(QStringLiteral("tiling-operation-primary")));
    ui.press(Qt::Key_Space);
    ui.waitIdle();
    EXPECT_FALSE(repo.exists(QStringLiteral(".git/MERGE_HEAD")));
    EXPECT_EQ(repo.git({QStringLiteral("rev-list"), QStringLiteral("--parents"), QStringLiteral("-1"),
                           QStringLiteral("HEAD")})
                  .split(QLatin1Char(' '))
                  .size(),
        3);

    // Stash a change (Right Alt + T) and apply it again.
    repo.write("notes.txt", "work in progress\n");
    ui.press(Qt::CTRL | Qt::Key_R);
    ui.waitIdle();
    day.tool('t');
    ASSERT_TRUE(day.windowFocused(QStringLiteral("stash")));
    ASSERT_TRUE(day.tabTo(QStringLiteral("stash-message")));
    day.type(QStringLiteral("half done"));
    ASSERT_TRUE(day.tabTo(QStringLiteral("stash-save")));
    ui.press(Qt::Key_Space);
    ui.waitIdle();
    EXPECT_TRUE(repo.git({QStringLiteral("stash"), QStringLiteral("list")}).contains(QStringLiteral("half done")));
    EXPECT_EQ(repo.read(QStringLiteral("notes.txt")), QByteArray("first notes\n"));
    ASSERT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("stash-apply")) != nullptr; }));
    ASSERT_TRUE(day.tabTo(QStringLiteral("stash-apply")));
    ui.press(Qt::Key_Space);
    ui.waitIdle();
    EXPECT_EQ(repo.read(QStringLiteral("notes.txt")), QByteArray("work in progress\n"));
    day.stageFirstAndCommit(QStringLiteral("More notes"), repo);

    // Push (Right Alt + P).
    day.tool('p');
    ui.waitIdle();
    EXPECT_EQ(
        runGit(origin.bare.path(), {QStringLiteral("rev-parse"), QStringLiteral("main")}).out.trimmed(), repo.head());

    // Undo the last commit by a revert: the history window (Right Alt + H),
    // the menu key on the newest commit, "Revert", and Enter to confirm.
    const QString reverted = repo.head();
    day.tool('h');
    ASSERT_TRUE(day.windowFocused(QStringLiteral("history")));
    ASSERT_TRUE(ui.waitFor([&] {
        auto *list = ui.find<QAbstractItemView>(QStringLiteral("history-list"));
        return list && list->model()->rowCount() > 0;
    }));
    ASSERT_TRUE(day.tabTo(QStringLiteral("history-list")));
    ui.press(Qt::Key_Home);
    ui.press(Qt::Key_Menu);
    ASSERT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("history-commit-menu")) != nullptr; }));
    // A popup menu holds the keyboard on a desktop; the offscreen platform
    // cannot grab it, so the keys go to the menu itself.
    QWidget *menu = ui.find(QStringLiteral("history-commit-menu"));
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_NE(ui.waitForDialog(QStringLiteral("revert-dialog")), nullptr);
    ui.press(Qt::Key_Return);
    ui.waitIdle();
    EXPECT_EQ(KeyboardDay::subject(repo), QStringLiteral("Revert \"More notes\""));
    EXPECT_EQ(repo.rev(QStringLiteral("HEAD~1")), reverted);
    EXPECT_EQ(repo.read(QStringLiteral("notes.txt")), QByteArray("first notes\n"));
}
