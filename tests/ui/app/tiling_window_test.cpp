// The tiling workspace in the real window: the stored mode puts it in the
// classic window's place, its keys change and store the layout, and new
// errors are announced over it.

#include "ui_helpers.h"

#include "ui/tiling/error_toast.h"

#include <QLineEdit>
#include <QToolButton>

using namespace corvane;
using namespace corvane::test;

namespace {

struct CommittedRepo {
    TempRepo repo;
    CommittedRepo() { repo.write("a.txt", "a\n").commit("first"); }
};

// A repository the previous run left open in tiling mode, started again.
struct TilingStart : CommittedRepo {
    // The base CommittedRepo is constructed before this member, so the repository already has its
    // commit when tilingSettings names it as lastPath with tilingMode set.
    UiDriver ui {UiDriver::Options {.settingsJson = tilingSettings(repo)}};
    TilingStart()
    {
        // start() does not wait, so the repository pointer is polled until the stored lastPath has
        // been reopened. waitIdle then lets its git processes finish before any test acts.
        ui.start();
        EXPECT_TRUE(ui.waitFor([&] { return ui.state().repository() != nullptr; }));
        ui.waitIdle();
    }
};

// findChildren also returns toasts that are hidden but still alive, such as a replaced one, so
// only visible toasts are counted.
int visibleToasts(UiDriver &ui)
{
    int shown = 0;
    for (const ErrorToast *toast : ui.window().findChildren<ErrorToast *>())
        shown += toast->isVisible() ? 1 : 0;
    return shown;
}

} // namespace

TEST(TilingWindow, TheStoredModeShowsTheWorkspaceWhoseKeysChangeAndStoreTheLayout)
{
    TilingStart start;
    UiDriver &ui = start.ui;
    // find returns only visible widgets, so nullptr for the sidebar, top bar and dashboard header
    // means the workspace stands in place of the classic layout.
    ASSERT_NE(ui.find(QStringLiteral("tiling-workspace")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("sidebar")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("top-bar")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("dashboard-header")), nullptr);

    // The help speaks of the workspace's keys too.
    ui.press(Qt::Key_F1);
    ASSERT_NE(ui.waitForDialog(QStringLiteral("keyboard-help-dialog")), nullptr);
    EXPECT_NE(ui.find(QStringLiteral("tiling-shortcuts-note")), nullptr);
    ui.press(Qt::Key_Escape);
    // Focus must be back inside the workspace after Escape, because rightAltAnd sends its keys to
    // the focus widget.
    ASSERT_TRUE(ui.waitFor([&] { return ui.dialog() == nullptr; }));
    ASSERT_TRUE(ui.waitFor([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && ui.find(QStringLiteral("tiling-workspace"))->isAncestorOf(focus);
    }));

    // Right Alt + I opens the changes window; the layout is stored at once.
    rightAltAnd('i');
    EXPECT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("tiling-window-changes")) != nullptr; }));
    EXPECT_TRUE(ui.state().tilingLayout()->contains(QStringLiteral("changes")));
    const QString settingsFile = ui.settingsFolder() + QStringLiteral("/settings.json");
    // The settings file is polled rather than read once. Its contents are printed if "changes"
    // never appears.
    EXPECT_TRUE(ui.waitFor([&] { return readFile(settingsFile).contains("\"changes\""); }))
        << readFile(settingsFile).toStdString();

    // Classic mode brings the sidebar and the overview back.
    ui.state().setTilingMode(false);
    EXPECT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("sidebar")) != nullptr; }));
    EXPECT_EQ(ui.find(QStringLiteral("tiling-workspace")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("tiling-window-changes")), nullptr);
}

TEST(TilingWindow, ANewErrorIsAnnouncedOnceAndTheAnnouncementOpensTheLog)
{
    TilingStart start;
    UiDriver &ui = start.ui;
    ASSERT_NE(ui.find(QStringLiteral("tiling-workspace")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("tiling-error-toast")), nullptr);

    // Switching to a branch that does not exist fails, which raises the first error of the run.
    ui.state().switchBranch(QStringLiteral("no-such-branch"));
    ui.waitIdle();
    ASSERT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("tiling-error-toast")) != nullptr; }));
    const ErrorToast *first = ErrorToast::current(&ui.window());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->message().contains(QStringLiteral("no-such-branch")));
    // The classic window's badge stays away; the workspace counts instead.
    EXPECT_EQ(ui.find(QStringLiteral("open-error-log")), nullptr);
    // In tiling mode the error count shows as the workspace's badge, here 1 after one failure.
    EXPECT_EQ(labelText(ui, QStringLiteral("error-badge")), QStringLiteral("1"));

    // A second failure replaces the notification.
    ui.state().reportToolError(QStringLiteral("history could not load"));
    ASSERT_TRUE(ui.waitFor([&] {
        const ErrorToast *now = ErrorToast::current(&ui.window());
        return now && now->message() == QStringLiteral("history could not load");
    }));
    // After the new message appears, one more event pass lets the replaced toast finish hiding
    // before visible toasts are counted; exactly one must remain.
    QCoreApplication::processEvents();
    EXPECT_EQ(visibleToasts(ui), 1);

    // Opening the log dismisses the toast and resets the error count to zero, which also hides the
    // badge.
    ui.click(QStringLiteral("tiling-error-toast-log"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("recent-error-dialog")), nullptr);
    EXPECT_EQ(ErrorToast::current(&ui.window()), nullptr);
    EXPECT_EQ(ui.state().errorCount(), 0);
    EXPECT_EQ(ui.find(QStringLiteral("error-badge")), nullptr);
}

// The toolbar reaches the root state's flows: every command button is live
// and opens what it names.
TEST(TilingWindow, ToolbarCommandsRunTheRootStatesFlows)
{
    TilingStart start;
    UiDriver &ui = start.ui;
    // Each pair is a command suffix for the "toolbar-" button and the object name of the dialog it
    // must open.
    const std::pair<const char *, const char *> commands[]
        = {{"settings", "settings-dialog"}, {"search", "project-search-dialog"}};
    for (const auto &[command, dialog] : commands) {
        SCOPED_TRACE(command);
        auto *button = ui.find<QAbstractButton>(QStringLiteral("toolbar-") + QLatin1String(command));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled());
        ui.click(QStringLiteral("toolbar-") + QLatin1String(command));
        QDialog *shown = ui.waitForDialog(QLatin1String(dialog));
        ASSERT_NE(shown, nullptr);
        shown->reject();
        // The dialog must be gone before the next command, or waitForDialog could find the
        // previous one.
        ASSERT_TRUE(ui.waitFor([&] { return ui.dialog() == nullptr; }));
    }
    // These two buttons are only checked for presence and being enabled, not clicked.
    for (const char *command : {"init", "clone"}) {
        auto *button = ui.find<QAbstractButton>(QStringLiteral("toolbar-") + QLatin1String(command));
        ASSERT_NE(button, nullptr) << command;
        EXPECT_TRUE(button->isEnabled()) << command;
    }

    ui.click(QStringLiteral("toolbar-open"));
    QDialog *chooser = ui.waitForDialog(QStringLiteral("folder-chooser"));
    ASSERT_NE(chooser, nullptr);
    chooser->reject();
    ASSERT_TRUE(ui.waitFor([&] { return ui.dialog() == nullptr; }));

    // The error log dialog is left open here; UiDriver's destructor rejects any visible dialog.
    ui.click(QStringLiteral("toolbar-errorLog"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("recent-error-dialog")), nullptr);
}

TEST(TilingWindow, ASecondChangesWindowCommitsItsOwnMessageAndKeepsTextTypedMeanwhile)
{
    TilingStart start;
    UiDriver &ui = start.ui;
    TempRepo &repo = start.repo;
    rightAltAnd('i');
    ASSERT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("tiling-window-changes")) != nullptr; }));
    QWidget *first = ui.find(QStringLiteral("tiling-window-changes"));
    // The duplicate button on the first changes window adds a second one, whose object name
    // carries the "#1" suffix.
    QTest::mouseClick(first->findChild<QToolButton *>(QStringLiteral("window-duplicate")), Qt::LeftButton);
    QWidget *second = nullptr;
    // The assignment inside the lambda keeps the found widget in second for the rounds below.
    ASSERT_TRUE(ui.waitFor([&] { return (second = ui.find(QStringLiteral("tiling-window-changes#1"))) != nullptr; }));
    // The root draft is set so each round can check that committing from the second window leaves
    // it untouched.
    ui.state().setCommitMessage(QStringLiteral("root draft"));

    struct Round {
        QString message;
        QString typedMeanwhile;
        QString left; // in the field once the commit is made
    };
    // In the first round nothing is typed after Ctrl+Return and the field must end empty. In the
    // second, " and more" is typed while git runs, and the field must keep the full "Another
    // commit and more".
    const Round rounds[] = {
        {QStringLiteral("Second window commit"), QString(), QString()},
        {QStringLiteral("Another commit"), QStringLiteral(" and more"), QStringLiteral("Another commit and more")},
    };
    for (const Round &round : rounds) {
        SCOPED_TRACE(round.message.toStdString());
        // A new file named after the message is written and staged, so each round has something to
        // commit.
        repo.write(round.message + QStringLiteral(".txt"), "x\n").addAll();
        ui.press(Qt::CTRL | Qt::Key_R);
        ui.waitIdle();
        auto *field = second->findChild<QLineEdit *>(QStringLiteral("commit-message"));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClicks(field, round.message);
        QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
        // Typed while git runs.
        QTest::keyClicks(field, round.typedMeanwhile);
        ui.waitIdle();
        // git log -1 --format=%s prints the subject of the newest commit, which must be this
        // round's message.
        EXPECT_EQ(repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")}).trimmed(),
            round.message);
        EXPECT_EQ(field->text(), round.left);
        // The first window's message, the root state's, is not touched.
        EXPECT_EQ(ui.state().commitMessage(), QStringLiteral("root draft"));
    }
}
