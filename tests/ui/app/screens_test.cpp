// Every language on a small screen: no label or button cuts its own text.

#include "ui_helpers.h"

#include "core/tiling/command_table.h"

#include "support/repo_with_origin.h"
#include "ui/common/view_parts.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cctype>

using namespace corvane;
using namespace corvane::test;

namespace {

// Formats a finding as class, object name, quoted text and size, for example QLabel title "Save"
// 80x20, so a failure names the widget that clips.
QString describe(const QWidget *widget, const QString &text)
{
    return widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName() + QStringLiteral(" \"") + text
        + QStringLiteral("\" ") + QString::number(widget->width()) + QStringLiteral("x")
        + QString::number(widget->height());
}

// The labels and buttons under `root` whose text does not fit the room
// they were given: a wrapping label shorter than its lines, a single-line
// label narrower than its text, a button squeezed below its own size. A
// name from the repository may be cut to fit when a tooltip shows it whole.
QStringList clippedTexts(const QWidget *root)
{
    QStringList found;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        const QString text = label->text();
        // Rich text is skipped because the width of its markup string says nothing about its
        // laid-out width.
        if (!label->isVisible() || text.isEmpty() || label->textFormat() == Qt::RichText)
            continue;
        // An elided label passes if it shows its full text, or if its tooltip contains the full
        // text.
        if (const auto *elided = qobject_cast<const ElidedLabel *>(label)) {
            if (elided->shownText() != text && !elided->toolTip().contains(text))
                found << describe(label, text);
            continue;
        }
        const QRect room = label->contentsRect();
        // For a wrapping label, the height it needs at its current width is compared with its
        // height; one pixel of slack absorbs rounding.
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height() + 1)
                found << describe(label, text);
            continue;
        }
        const QFontMetrics metrics(label->font());
        // Otherwise each line, split at newlines, is measured, and the widest must fit the
        // contents rect, which excludes margins, plus one pixel.
        int widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        if (widest > room.width() + 1)
            found << describe(label, text);
    }
    for (const QPushButton *button : root->findChildren<QPushButton *>()) {
        // A button narrower than its size hint counts as clipped.
        if (button->isVisible() && !button->text().isEmpty() && button->width() < button->sizeHint().width())
            found << describe(button, button->text());
    }
    return found;
}

QByteArray settingsFor(const TempRepo &repo, const char *language, bool tiling)
{
    // Builds a settings.json that opens the repository at start, in the given language and mode,
    // with an empty recent list. The path is inserted as is, without JSON escaping.
    return "{\"lastPath\":\"" + repo.path().toUtf8() + "\",\"recentRepositories\":[],\"tilingMode\":"
        + (tiling ? "true" : "false") + ",\"languagePreference\":\"" + language + "\"}";
}

} // namespace

TEST(EveryScreen, NoTextIsCutAt1024By700InAnyLanguageOrMode)
{
    RepoWithOrigin remote;
    remote.repo->write("notes.txt", "draft\n");
    remote.repo->write("readme.txt", "changed\n");
    // Three languages times classic and tiling give six runs, each with a freshly started UI.
    for (const char *language : {"ru", "uk", "en"}) {
        for (const bool tiling : {false, true}) {
            SCOPED_TRACE(std::string(language) + (tiling ? " tiling" : " classic"));
            UiDriver ui {UiDriver::Options {.settingsJson = settingsFor(*remote.repo, language, tiling)}};
            ui.start();
            ASSERT_TRUE(ui.waitFor([&] { return ui.state().repository() != nullptr; }));
            ui.window().resize(1024, 700);
            ui.waitIdle();
            // The scan waits for the exact 1024x700 size and pending events, so it measures the
            // final layout and not the startup size.
            ASSERT_TRUE(ui.waitFor([&] { return ui.window().size() == QSize(1024, 700); }));
            QCoreApplication::processEvents();
            const QStringList clipped = clippedTexts(&ui.window());
            EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// Every dialog a command opens, and every tool window of the workspace,
// in every language on the small screen.
TEST(EveryScreen, NoDialogOrToolWindowCutsItsTextAt1024By700)
{
    RepoWithOrigin remote;
    remote.repo->write("notes.txt", "draft\n");
    remote.repo->write("readme.txt", "changed\n");
    // The stash and the readme changed again give the stash dialog and the changes view something
    // to list.
    remote.repo->git({"stash", "push", "--include-untracked", "-m", "half done"});
    remote.repo->write("readme.txt", "changed again\n");
    using Open = std::function<void(AppState &)>;
    const std::pair<const char *, Open> dialogs[] = {
        {"settings", [](AppState &s) { s.showSettingsDialog(); }},
        {"clone", [](AppState &s) { s.showCloneDialog(); }},
        {"init", [](AppState &s) { s.showInitDialog(); }},
        {"search", [](AppState &s) { s.showProjectSearchDialog(); }},
        {"new branch", [](AppState &s) { s.showBranchDialog(); }},
        {"history", [](AppState &s) { s.showHistoryDialog(); }},
        {"graph", [](AppState &s) { s.showGraphDialog(); }},
        {"stash", [](AppState &s) { s.showStashDialog(); }},
        {"error log", [](AppState &s) { s.showErrorLog(); }},
        {"keyboard help", [](AppState &s) { s.showKeyboardHelp(); }},
    };
    for (const char *language : {"ru", "uk", "en"}) {
        SCOPED_TRACE(language);
        UiDriver ui {UiDriver::Options {.settingsJson = settingsFor(*remote.repo, language, false)}};
        ui.start();
        ASSERT_TRUE(ui.waitFor([&] { return ui.state().repository() != nullptr; }));
        ui.window().resize(1024, 700);
        ui.waitIdle();
        // Each dialog is opened through AppState, scanned once idle, then rejected; the next one
        // opens only after no dialog remains, so ui.dialog() returns the right one.
        for (const auto &[name, open] : dialogs) {
            SCOPED_TRACE(name);
            open(ui.state());
            QDialog *dialog = nullptr;
            ASSERT_TRUE(ui.waitFor([&] { return (dialog = ui.dialog()) != nullptr; }));
            ui.waitIdle();
            QCoreApplication::processEvents();
            const QStringList clipped = clippedTexts(dialog);
            EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
            dialog->reject();
            ASSERT_TRUE(ui.waitFor([&] { return ui.dialog() == nullptr; }));
        }

        // The workspace: each tool window as its key opens it.
        ui.state().setTilingMode(true);
        ASSERT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("tiling-workspace")) != nullptr; }));
        // The window must be active so the synthesized Right Alt key chords reach it.
        ui.window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ui.window()));
        for (const Command &command : commandTable()) {
            if (command.action != CommandAction::OpenTool)
                continue;
            SCOPED_TRACE(command.id.toStdString());
            // Each tool command is opened by Right Alt plus the lowercase of its tool key
            // character, and its frame tiling-window-<id> is then scanned.
            rightAltAnd(char(std::tolower(*keys::toolKeyCharacter(command.letter))));
            QWidget *frame = nullptr;
            ASSERT_TRUE(ui.waitFor([&] { return (frame = ui.find(QStringLiteral("tiling-window-") + command.id)); }));
            ui.waitIdle();
            QCoreApplication::processEvents();
            const QStringList clipped = clippedTexts(frame);
            EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
        }
    }
}
