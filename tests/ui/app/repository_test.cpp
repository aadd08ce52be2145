/*
 * Drives the running main window through UiDriver against throwaway git repositories made by
 * TempRepo, then checks what the application state, the widgets, the settings file and git itself
 * show. Most tests build an OpenRepo fixture and open the repository through the folder chooser.
 * They then act with clicks, key presses or direct AppState calls and wait for idle before
 * asserting. Commands leave the state busy until they finish, so assertions placed before waitIdle
 * would see a half-done command. The settings file is written later than the state changes, so
 * checks on settings.json poll with waitFor.
 */
#include "ui_helpers.h"

#include "core/app/performance_offers.h"
#include "core/git/git_runner.h"
#include "ui/app/main_window.h"
#include "ui/common/theme.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

using namespace corvane;
using namespace corvane::test;

namespace {

// QDir::canonicalPath resolves symlinks and dot segments, so paths compare equal to the form the
// tests expect the application to store. It returns an empty string for a path that does not
// exist, so call it only while the repository folder is present.
QString canonical(const QString &path)
{
    return QDir(path).canonicalPath();
}

// Fixture holding a repository with one commit of a.txt and sub/b.txt, plus a started UI that has
// finished startup. It opens no repository itself, so each test changes files first and then opens
// it.
struct OpenRepo {
    TempRepo repo;
    UiDriver ui;
    OpenRepo()
    {
        // The sub folder gives tests a path below the top level to open.
        repo.write("a.txt", "one\n").write("sub/b.txt", "two\n").commit("first");
        ui.start();
        EXPECT_TRUE(ui.waitFor([&] { return ui.state().startupReady(); }));
        ui.waitIdle();
    }
};

} // namespace

// Opening sub must resolve to the repository's top level. The repository path, the path field, the
// recent list and lastPath in settings.json must all carry that canonical top path rather than the
// subfolder.
TEST(OpenRepository, ASubfolderOpensTheTopLevelAndRemembersIt)
{
    OpenRepo f;
    f.ui.openThroughChooser(f.repo.file(QStringLiteral("sub")));
    ASSERT_TRUE(f.ui.state().repository());
    const QString top = canonical(f.repo.path());
    EXPECT_EQ(f.ui.state().repository()->path, top);
    EXPECT_EQ(f.ui.state().pathField(), top);
    EXPECT_EQ(f.ui.state().recentRepositories(), QStringList {top});
    // The path may reach settings.json after the state has changed, so poll until it appears
    // before checking the exact lastPath key.
    EXPECT_TRUE(
        f.ui.waitFor([&] { return readFile(f.ui.settingsFolder() + "/settings.json").contains(top.toUtf8()); }));
    EXPECT_TRUE(readFile(f.ui.settingsFolder() + "/settings.json").contains("\"lastPath\":\"" + top.toUtf8() + "\""));
}

// The spaces around the typed message check that the subject is trimmed. After success the message
// box must be empty and the status must read commitCreated.
TEST(OpenRepository, StageByCheckboxThenCtrlEnterCommitsAndClearsTheBox)
{
    OpenRepo f;
    f.repo.write("a.txt", "changed\n");
    f.ui.openThroughChooser(f.repo.path());

    // Passing true ticks the staging checkbox of a.txt; after idle the only change must be staged.
    clickChange(f.ui, QStringLiteral("a.txt"), true);
    f.ui.waitIdle();
    ASSERT_EQ(f.ui.state().repository()->changes.size(), 1);
    EXPECT_TRUE(f.ui.state().repository()->changes.first().staged());

    f.ui.type(QStringLiteral("commit-message"), QStringLiteral("  Change a  "));
    f.ui.press(Qt::CTRL | Qt::Key_Return);
    f.ui.waitIdle();
    EXPECT_TRUE(f.ui.state().repository()->clean);
    // git log -1 --format=%s prints the newest commit's subject, which must be "Change a" without
    // the padding.
    EXPECT_EQ(f.repo.git({"log", "-1", "--format=%s"}).trimmed(), QStringLiteral("Change a"));
    EXPECT_TRUE(f.ui.state().commitMessage().isEmpty());
    EXPECT_EQ(f.ui.state().statusMessage(), QStringLiteral("commitCreated"));
}

// The test expects text set while the commit is still running to stay in the box afterwards, while
// the commit itself uses the earlier message.
TEST(OpenRepository, TextTypedWhileTheCommitRunsIsKept)
{
    OpenRepo f;
    f.repo.write("a.txt", "changed\n");
    f.repo.add(QStringLiteral("a.txt"));
    f.ui.openThroughChooser(f.repo.path());
    f.ui.type(QStringLiteral("commit-message"), QStringLiteral("first message"));
    f.ui.press(Qt::CTRL | Qt::Key_Return);
    // Asserting busy here makes sure the new message is set during the command and not after it.
    ASSERT_TRUE(f.ui.state().busy());
    f.ui.state().setCommitMessage(QStringLiteral("next message"));
    f.ui.waitIdle();
    EXPECT_EQ(f.repo.git({"log", "-1", "--format=%s"}).trimmed(), QStringLiteral("first message"));
    EXPECT_EQ(f.ui.state().commitMessage(), QStringLiteral("next message"));
}

TEST(OpenRepository, CtrlEnterDoesNothingWithABlankMessageOrNothingStaged)
{
    OpenRepo f;
    f.repo.write("a.txt", "changed\n");
    f.ui.openThroughChooser(f.repo.path());
    const QString head = f.repo.head();

    // Nothing is staged yet, so Ctrl+Enter must not start a command even with a message.
    f.ui.type(QStringLiteral("commit-message"), QStringLiteral("nothing staged"));
    f.ui.press(Qt::CTRL | Qt::Key_Return);
    EXPECT_FALSE(f.ui.state().busy());

    // Staging with git directly is invisible to the UI until Ctrl+R reloads; after that a message
    // made only of spaces must also be refused.
    f.repo.add(QStringLiteral("a.txt"));
    f.ui.press(Qt::CTRL | Qt::Key_R);
    f.ui.waitIdle();
    f.ui.type(QStringLiteral("commit-message"), QStringLiteral("   "));
    f.ui.press(Qt::CTRL | Qt::Key_Return);
    EXPECT_FALSE(f.ui.state().busy());
    f.ui.waitIdle();
    // An unchanged HEAD and an empty status show that neither attempt reached git or reported
    // anything.
    EXPECT_EQ(f.repo.head(), head);
    EXPECT_TRUE(f.ui.state().statusMessage().isEmpty());
}

TEST(OpenRepository, CtrlOWhileACommandRunsDoesNothing)
{
    OpenRepo f;
    // A remote whose transport takes its time.
    f.repo.addRemote(QStringLiteral("slow"), QStringLiteral("ssh://example.invalid/x.git"));
    // GIT_SSH_COMMAND set to "sleep 2; false" makes the fetch wait two seconds and then fail,
    // which leaves a window in which the UI is busy.
    auto env = pinnedEnvironment();
    env.insert(QStringLiteral("GIT_SSH_COMMAND"), QStringLiteral("sleep 2; false"));
    // The environment goes onto the git runner before the click, so the fetch started by the click
    // uses it.
    f.ui.state().git()->setEnvironment(env);
    f.ui.openThroughChooser(f.repo.path());

    f.ui.click(QStringLiteral("fetch"));
    ASSERT_TRUE(f.ui.state().busy());
    // Ctrl+O during the fetch must not open the folder chooser; processEvents lets any queued
    // handling of the key run before the check.
    f.ui.press(Qt::CTRL | Qt::Key_O);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.ui.find(QStringLiteral("folder-chooser")), nullptr);
    f.ui.waitIdle();
    // The fetch ends with the failing transport, so the status must finish as an error.
    EXPECT_TRUE(f.ui.state().statusIsError());
}

TEST(OpenRepository, ARejectedPushLeavesGitsMessageAsAnErrorAfterTheReload)
{
    // Another clone pushes "theirs" to the bare remote first, so pushing the local "mine" commit
    // is rejected as not a fast-forward.
    RepoWithOrigin remote;
    auto other = cloneOf(remote.bare);
    other->write("theirs.txt", "x").commit("theirs");
    other->git({"push", "-q", "origin", "main"});
    remote.repo->write("mine.txt", "y").commit("mine");

    UiDriver ui;
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().startupReady(); }));
    ui.openThroughChooser(remote.repo->path());
    ui.click(QStringLiteral("push"));
    // The push either finishes or shows an offer dialog. Rejecting the dialog keeps the local
    // branch, and git's rejection must still be the error status once the command is done.
    ASSERT_TRUE(ui.waitFor([&] { return ui.dialog() != nullptr || !ui.state().busy(); }));
    if (QDialog *offer = ui.dialog())
        offer->reject(); // "Keep as is"
    ui.waitIdle();
    EXPECT_TRUE(ui.state().statusIsError());
    EXPECT_TRUE(ui.state().statusMessage().contains(QStringLiteral("rejected")))
        << ui.state().statusMessage().toStdString();
    EXPECT_TRUE(ui.state().repository());
}

TEST(ErrorLog, SixFailuresKeepTheFiveNewestAndTheCounter)
{
    OpenRepo f;
    f.ui.openThroughChooser(f.repo.path());
    // Each switch names a missing branch with its own index, so the six failures carry messages
    // numbered 0 to 5.
    for (int i = 0; i < 6; ++i) {
        const QString branch = QStringLiteral("no-such-branch-%1").arg(i);
        f.ui.state().switchBranch(branch);
        f.ui.waitIdle();
    }
    const auto &errors = f.ui.state().recentErrors();
    // The log keeps the five newest, newest first: index 5 at the front, index 1 at the back,
    // index 0 dropped. The counter also stops at 5, and opening the error log resets it to 0.
    ASSERT_EQ(errors.size(), 5);
    EXPECT_TRUE(errors.first().message.contains(QStringLiteral("no-such-branch-5")));
    EXPECT_TRUE(errors.last().message.contains(QStringLiteral("no-such-branch-1")));
    EXPECT_EQ(f.ui.state().errorCount(), 5);

    f.ui.state().showErrorLog();
    EXPECT_NE(f.ui.waitForDialog(QStringLiteral("recent-error-dialog")), nullptr);
    EXPECT_EQ(f.ui.state().errorCount(), 0);
}

TEST(ErrorLog, TheSameFailureStatusTwiceInARowIsLoggedOnce)
{
    // Only "main" exists: merging reports the same error status each time.
    OpenRepo f;
    f.ui.openThroughChooser(f.repo.path());
    // With only main, both calls give the same status; no dialog opens and the log holds one
    // entry.
    f.ui.state().showMergeDialog();
    f.ui.state().showMergeDialog();
    EXPECT_EQ(f.ui.dialog(), nullptr);
    EXPECT_EQ(f.ui.state().statusMessage(), QStringLiteral("thereIsNoOtherLocalBranchToMerge"));
    EXPECT_EQ(f.ui.state().recentErrors().size(), 1);

    // After a successful command the same failure is news again.
    f.ui.press(Qt::CTRL | Qt::Key_R);
    // A successful Ctrl+R reload between failures makes the third identical failure count again,
    // so the log grows to two entries.
    f.ui.waitIdle();
    f.ui.state().showMergeDialog();
    EXPECT_EQ(f.ui.state().recentErrors().size(), 2);
}

TEST(OpenRepository, AFailingReloadKeepsTheOldState)
{
    OpenRepo f;
    f.ui.openThroughChooser(f.repo.path());
    ASSERT_TRUE(f.ui.state().repository());
    const auto before = f.ui.state().repository();

    // Deleting the folder makes the next reload fail.
    QDir(f.repo.path()).removeRecursively();
    f.ui.press(Qt::CTRL | Qt::Key_R);
    f.ui.waitIdle();
    // The value repository() returned before the failure must still be returned. The status must
    // be an error that starts with the Russian folder-not-found text, and the dashboard must stay
    // shown.
    EXPECT_EQ(f.ui.state().repository(), before);
    EXPECT_TRUE(f.ui.state().statusIsError());
    EXPECT_TRUE(f.ui.state().statusMessage().startsWith(QStringLiteral("Папка не найдена: ")));
    EXPECT_NE(f.ui.find(QStringLiteral("dashboard")), nullptr);
}

TEST(MainWindow, AdaptiveFrameFollowsWidthAndTextScale)
{
    UiDriver ui;
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().startupReady(); }));
    struct Case {
        double scale;
        bool narrow;
    };
    // At a 1000-pixel-wide window, scale 1.0 keeps the wide layout, while 1.2 and 2.0 switch to
    // narrow and show the top bar.
    for (const Case &c : {Case {1.0, false}, Case {1.2, true}, Case {2.0, true}}) {
        setTextScaleFactor(c.scale);
        ui.window().resize(1000, 700);
        QCoreApplication::processEvents();
        // processEvents has delivered the resize; updateLayout then recomputes the layout before
        // isNarrow is read.
        ui.window().scaffold()->updateLayout();
        EXPECT_EQ(ui.window().scaffold()->isNarrow(), c.narrow) << c.scale;
        EXPECT_EQ(ui.find(QStringLiteral("top-bar")) != nullptr, c.narrow) << c.scale;
    }
    // At scale 2.0 the narrow threshold is 1350 pixels, well above the 1000-pixel window.
    EXPECT_EQ(AdaptiveScaffold::narrowThreshold(2.0), 1350);
    // The scale goes back to 1.0 so later tests start unscaled; the loop uses EXPECT, so this line
    // is reached even when a case fails.
    setTextScaleFactor(1.0);
}

TEST(MainWindow, LanguageAndThemeSwitchLive)
{
    UiDriver ui;
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().startupReady(); }));
    auto *choose = ui.find<QPushButton>(QStringLiteral("choose-repository-folder"));
    ASSERT_NE(choose, nullptr);
    // The button text is read right after each preference change with no wait, so the relabelling
    // must happen synchronously. Ukrainian and Russian must differ from English, and switching
    // back must restore the exact English text.
    const QString english = choose->text();
    ui.state().setLanguagePreference(QStringLiteral("uk"));
    EXPECT_NE(choose->text(), english);
    ui.state().setLanguagePreference(QStringLiteral("ru"));
    const QString russian = choose->text();
    EXPECT_NE(russian, english);
    ui.state().setLanguagePreference(QStringLiteral("en"));
    EXPECT_EQ(choose->text(), english);

    ui.state().setDarkPreference(true);
    EXPECT_TRUE(Theme::current().dark);
    // Lightness below 80 and above 200 on the 0–255 scale checks that the application palette
    // follows the preference, not only the Theme flag.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 80);
    ui.state().setDarkPreference(false);
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 200);

    // "system" follows the platform.
    ui.state().setDarkPreference(std::nullopt);
    ui.state().setPlatformDark(true);
    EXPECT_TRUE(Theme::current().dark);

    // The platform tells its windows, not the application, that its
    // brightness changed; the window asks the platform again.
    const bool platformDark = platformPrefersDark();
    ui.state().setPlatformDark(!platformDark);
    QEvent themeChange(QEvent::ThemeChange);
    QCoreApplication::sendEvent(ui.window().windowHandle(), &themeChange);
    EXPECT_EQ(ui.state().platformDark(), platformDark);
}

TEST(MainWindow, EveryInteractiveControlHasANameForAssistiveTechnology)
{
    OpenRepo f;
    f.repo.write("a.txt", "changed\n");
    f.repo.tag(QStringLiteral("v1.0.0"));
    f.ui.openThroughChooser(f.repo.path());
    QStringList unnamed;
    int examined = 0;
    for (QWidget *widget : f.ui.window().findChildren<QWidget *>()) {
        // Only visible, enabled controls that can take focus are checked, and of those only
        // buttons, line edits and item views.
        if (!widget->isVisible() || !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus)
            continue;
        const bool interactive = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
            || qobject_cast<QAbstractItemView *>(widget);
        if (!interactive)
            continue;
        ++examined;
        // What a screen reader announces as the name: the accessible name, else
        // a button's own text. A tooltip is only read as a description.
        QString name = widget->accessibleName();
        if (name.isEmpty())
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                name = button->text();
        // A name made only of whitespace counts as missing; each such control is reported as
        // class#objectName.
        if (name.trimmed().isEmpty())
            unnamed << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName();
    }
    // Requiring more than five examined controls stops the walk from passing by filtering
    // everything out.
    EXPECT_GT(examined, 5) << "the walk must reach the dashboard's controls";
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
}

TEST(OpenRepository, ASettingsFolderThatCannotBeWrittenLosesNoWork)
{
    OpenRepo f;
    // A folder in place of settings.json makes every settings write fail, even
    // for root, for whom permission bits would not.
    QFile::remove(f.ui.settingsFolder() + "/settings.json");
    // Creating settings.json/blocker turns settings.json into a directory, so writing the file
    // fails whatever the permissions are.
    ASSERT_TRUE(QDir(f.ui.settingsFolder()).mkpath(QStringLiteral("settings.json/blocker")));

    f.repo.write("a.txt", "changed\n");
    f.ui.openThroughChooser(f.repo.path());
    ASSERT_TRUE(f.ui.state().repository());
    clickChange(f.ui, QStringLiteral("a.txt"), true);
    f.ui.waitIdle();
    f.ui.type(QStringLiteral("commit-message"), QStringLiteral("Saved anyway"));
    f.ui.press(Qt::CTRL | Qt::Key_Return);
    f.ui.waitIdle();

    EXPECT_EQ(f.repo.git({"log", "-1", "--format=%s"}).trimmed(), QStringLiteral("Saved anyway"));
    EXPECT_EQ(f.ui.state().statusMessage(), QStringLiteral("commitCreated"));
    // The blocker must still exist, and no *.tmp file, hidden ones included, may remain in the
    // settings folder.
    EXPECT_TRUE(QFileInfo(f.ui.settingsFolder() + "/settings.json/blocker").isDir());
    EXPECT_TRUE(
        QDir(f.ui.settingsFolder()).entryList({QStringLiteral("*.tmp")}, QDir::AllEntries | QDir::Hidden).isEmpty())
        << "failed writes leave no temporary files";
}

TEST(OpenRepository, UnusualFileNamesAreListedExactlyAndANonUtf8NameStopsWithItsMessage)
{
    OpenRepo f;
    // Names with a space, a newline, a tab, double quotes, a leading dash and non-ASCII letters
    // must each appear in the changes list exactly as written.
    const QStringList names {QStringLiteral("with space.txt"), QStringLiteral("line\nbreak.txt"),
        QStringLiteral("tab\there.txt"), QStringLiteral("\"quoted\".txt"), QStringLiteral("-dash.txt"),
        QStringLiteral("юникод ✓.txt")};
    for (const QString &name : names)
        f.repo.write(name, "x\n");
    f.ui.openThroughChooser(f.repo.path());
    ASSERT_TRUE(f.ui.state().repository());
    QStringList listed;
    for (const auto &change : f.ui.find<ChangesList>(QStringLiteral("changes-list"))->changesModel()->changes())
        listed << change.path;
    for (const QString &name : names)
        EXPECT_TRUE(listed.contains(name)) << name.toStdString();
    const auto before = f.ui.state().repository();

    // Qt cannot spell a name that is not UTF-8; write it byte for byte.
    const QByteArray raw = QFile::encodeName(f.repo.path()) + "/bad-\xff.txt";
    FILE *file = std::fopen(raw.constData(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // The reload must fail with kNotUtf8Message, put that message first among recent errors, and
    // keep the earlier repository value.
    f.ui.press(Qt::CTRL | Qt::Key_R);
    f.ui.waitIdle();
    EXPECT_TRUE(f.ui.state().statusIsError());
    EXPECT_EQ(f.ui.state().statusMessage(), kNotUtf8Message);
    ASSERT_FALSE(f.ui.state().recentErrors().isEmpty());
    EXPECT_EQ(f.ui.state().recentErrors().first().message, kNotUtf8Message);
    EXPECT_EQ(f.ui.state().repository(), before);
    std::remove(raw.constData()); // Qt's clean-up could not name it either
}

TEST(OpenRepository, TextFromTheRepositoryIsShownAsWrittenNeverAsMarkup)
{
    OpenRepo f;
    // The subject holds HTML tags and an ampersand. Every visible label that shows it must use
    // PlainText so the tags appear literally, and at least one label must show it.
    const QString subject = QStringLiteral("<b>bold</b> & <i>italic</i>");
    f.repo.write("a.txt", "changed\n").commit(subject);
    f.ui.openThroughChooser(f.repo.path());
    ASSERT_TRUE(f.ui.state().repository());
    int shown = 0;
    for (QLabel *label : f.ui.window().findChildren<QLabel *>()) {
        if (!label->isVisible() || !label->text().contains(subject))
            continue;
        ++shown;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
    EXPECT_GT(shown, 0);
}

TEST(OpenRepository, ForgettingTheOpenRepositoryKeepsItOpen)
{
    OpenRepo f;
    f.ui.openThroughChooser(f.repo.path());
    const QString top = canonical(f.repo.path());
    ASSERT_EQ(f.ui.state().recentRepositories(), QStringList {top});

    // remove-recent-0 removes the first, here the only, recent entry. The repository must stay
    // open on the dashboard.
    f.ui.click(QStringLiteral("remove-recent-0"));
    f.ui.waitIdle();
    EXPECT_TRUE(f.ui.state().recentRepositories().isEmpty());
    ASSERT_TRUE(f.ui.state().repository());
    EXPECT_EQ(f.ui.state().repository()->path, top);
    EXPECT_NE(f.ui.find(QStringLiteral("dashboard")), nullptr);
    // The wait looks for the absence of an opening quote after the bracket, which means the saved
    // list is empty. lastPath must still hold the open repository's path.
    EXPECT_TRUE(f.ui.waitFor(
        [&] { return !readFile(f.ui.settingsFolder() + "/settings.json").contains("\"recentRepositories\":[\""); }));
    const QByteArray saved = readFile(f.ui.settingsFolder() + "/settings.json");
    EXPECT_TRUE(saved.contains("\"lastPath\":\"" + top.toUtf8() + "\"")) << saved.toStdString();
}

TEST(OpenRepository, CtrlEnterCommitsAResolvedMergeButNotAnUnfinishedRevert)
{
    struct Case {
        const char *label;
        bool revert;
        bool commits;
    };
    // In the revert case, reverting "two" after "three" changed the same line conflicts. In the
    // merge case, side and main both change a.txt from "one", so the merge conflicts.
    for (const Case &c : {Case {"merge", false, true}, Case {"revert", true, false}}) {
        SCOPED_TRACE(c.label);
        OpenRepo f;
        if (c.revert) {
            f.repo.write("a.txt", "two\n").commit("two");
            const QString two = f.repo.head();
            f.repo.write("a.txt", "three\n").commit("three");
            EXPECT_NE(f.repo.tryGit({QStringLiteral("revert"), QStringLiteral("--no-edit"), two}).exitCode, 0);
        } else {
            f.repo.checkoutNew(QStringLiteral("side")).write("a.txt", "side\n").commit("side");
            f.repo.checkout(QStringLiteral("main")).write("a.txt", "main\n").commit("main");
            EXPECT_NE(f.repo.tryGit({QStringLiteral("merge"), QStringLiteral("side")}).exitCode, 0);
        }
        // Resolved and staged: only the unfinished operation remains.
        f.repo.write("a.txt", "resolved\n").add(QStringLiteral("a.txt"));
        f.ui.openThroughChooser(f.repo.path());
        ASSERT_TRUE(f.ui.state().repository());
        // revertInProgress must match the case before the commit attempt, or the comparison below
        // would test the wrong state.
        ASSERT_EQ(f.ui.state().repository()->revertInProgress, c.revert);
        const QString head = f.repo.head();

        f.ui.state().setCommitMessage(QStringLiteral("Finish it"));
        f.ui.press(Qt::CTRL | Qt::Key_Return);
        f.ui.waitIdle();
        // Ctrl+Enter must finish the merge with a new commit and clear the message, but leave HEAD
        // and the message alone while the revert is unfinished.
        EXPECT_EQ(f.repo.head() != head, c.commits);
        EXPECT_EQ(f.ui.state().commitMessage().isEmpty(), c.commits);
    }
}

TEST(CommitGraphOffer, TheStatusLineButtonsWriteTheGraphOrRememberTheRefusal)
{
    struct Case {
        const char *button;
        bool graphWritten;
        bool refusalKept;
    };
    // Opening is treated as slow at a zero threshold, so a repository without a commit-graph shows
    // the offer with its two buttons. Accept must write .git/objects/info/commit-graph and leave
    // no refusal file; decline must create performance-offers.json and write no graph.
    for (const Case c : {Case {"status-accept", true, false}, Case {"status-decline", false, true}}) {
        TempRepo repo;
        repo.write("a.txt", "one\n").commit("first");
        UiDriver ui;
        ui.state().setSlowLoadThreshold(std::chrono::milliseconds(0));
        ui.start(repo.path());
        ASSERT_TRUE(ui.waitFor([&] { return ui.find<QPushButton>(c.button) != nullptr; })) << c.button;
        auto *text = ui.find<QLabel>("status-text");
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->text().contains("commit-graph")) << text->text().toStdString();
        // English texts are checked here, so the offer is shown in English in this setup.
        EXPECT_EQ(ui.find<QPushButton>("status-accept")->text(), QStringLiteral("Speed up"));
        EXPECT_EQ(ui.find<QPushButton>("status-decline")->accessibleName(), QStringLiteral("Don’t offer again"));

        const QString refusals = ui.settingsFolder() + "/performance-offers.json";
        ui.click(c.button);
        // The refusal is written on the file thread, not by git.
        EXPECT_TRUE(ui.waitFor([&] { return QFileInfo(refusals).isFile() == c.refusalKept; })) << c.button;
        ui.waitIdle();
        // Checked after idle because writing the graph is a git command.
        EXPECT_EQ(QFileInfo(repo.file(".git/objects/info/commit-graph")).isFile(), c.graphWritten) << c.button;
        EXPECT_EQ(QFileInfo(refusals).isFile(), c.refusalKept) << c.button;
        // The buttons leave with the offer.
        EXPECT_FALSE(ui.find<QPushButton>("status-accept")) << c.button;
        EXPECT_FALSE(ui.find<QPushButton>("status-decline")) << c.button;
        if (c.graphWritten) {
            EXPECT_EQ(ui.find<QLabel>("status-text")->text(), QStringLiteral("Commit-graph file written"));
        }
    }
}

TEST(ManyFilesOffer, TheStatusLineButtonsTurnTheSettingOnOrRememberTheRefusal)
{
    struct Case {
        const char *button;
        const char *setting; // as git reads it afterwards
        bool refusalKept;
    };
    // The commit-graph is written in advance so it does not trigger its own offer, and a
    // huge-index limit of 1 byte makes any index count as huge. Accept must make git read
    // feature.manyFiles back as true. Decline leaves it unset, which git config prints as empty,
    // and PerformanceOffers must then report the refusal for this repository.
    for (const Case c : {Case {"status-accept", "true", false}, Case {"status-decline", "", true}}) {
        TempRepo repo;
        repo.write("a.txt", "one\n").commit("first");
        repo.git({"commit-graph", "write", "--reachable"});
        UiDriver ui;
        ui.state().setSlowLoadThreshold(std::chrono::milliseconds(0));
        ui.state().setHugeIndexBytes(1);
        ui.start(repo.path());
        ASSERT_TRUE(ui.waitFor([&] { return ui.find<QPushButton>(c.button) != nullptr; })) << c.button;
        EXPECT_TRUE(ui.find<QLabel>("status-text")->text().contains("feature.manyFiles")) << c.button;

        const QString refusals = ui.settingsFolder() + "/performance-offers.json";
        ui.click(c.button);
        EXPECT_TRUE(ui.waitFor([&] { return QFileInfo(refusals).isFile() == c.refusalKept; })) << c.button;
        ui.waitIdle();
        EXPECT_EQ(repo.tryGit({"config", "--type=bool", "--get", "feature.manyFiles"}).out.trimmed(), c.setting)
            << c.button;
        EXPECT_FALSE(ui.find<QPushButton>("status-accept")) << c.button;
        if (c.refusalKept) {
            EXPECT_TRUE(PerformanceOffers(ui.settingsFolder()).declined(repo.path(), PerformanceOffer::ManyFiles));
        } else {
            EXPECT_EQ(ui.find<QLabel>("status-text")->text(), QStringLiteral("feature.manyFiles enabled"));
        }
    }
}
