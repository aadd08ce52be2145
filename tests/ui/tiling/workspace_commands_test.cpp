// The workspace's toolbar, "Open window" menu and keys, all built from the
// command table.

#include "core/tiling/command_table.h"
#include "ui/tiling/tiling_texts.h"
#include "workspace_fixture.h"

#include <QAction>

#include <algorithm>
#include <cctype>

using namespace corvane;
using namespace corvane::test;

namespace {

// Turns a row's key letter into the lowercase character that rightAlt taps, falling back to 'a'
// when toolKeyCharacter yields nothing; the window-menu check uppercases the same value.
char letterOf(const Command &command)
{
    return char(std::tolower(keys::toolKeyCharacter(command.letter).value_or('a')));
}

// The toolbar's buttons from left to right, by the name they answer to.
QStringList toolbarOrder(WorkspaceFixture &f)
{
    QList<QToolButton *> buttons;
    // Only visible buttons named with the "toolbar-" prefix count, so a hidden button drops out of
    // the compared order.
    for (QToolButton *button : f.workspace()->findChildren<QToolButton *>()) {
        if (button->objectName().startsWith(QLatin1String("toolbar-")) && button->isVisible())
            buttons.append(button);
    }
    // findChildren gives no left-to-right order, so the buttons are sorted by their x position
    // mapped into the window.
    std::sort(buttons.begin(), buttons.end(), [](QToolButton *a, QToolButton *b) {
        return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
    });
    QStringList names;
    // Strips the prefix, so "toolbar-pull" is listed as "pull".
    for (QToolButton *button : buttons)
        names.append(button->objectName().mid(int(qstrlen("toolbar-"))));
    return names;
}

QMenu *windowMenu(WorkspaceFixture &f)
{
    return f.workspace()->findChild<QMenu *>(QStringLiteral("window-menu"));
}

} // namespace

TEST(WorkspaceCommands, TheToolbarAndTheWindowMenuShowExactlyTheTablesRows)
{
    // Keeps the English texts for the whole test, since tooltips and menu entries are compared
    // with English strings.
    EnglishTexts english;
    WorkspaceFixture f;

    QStringList expected;
    for (const Command &command : toolbarCommands(ToolbarSide::Left))
        expected.append(command.id);
    // The window-menu command sits between the previous and next buttons, after all left-side rows
    // and before all right-side rows.
    expected << QStringLiteral("previous") << commandFor(CommandAction::OpenWindowMenu)->id << QStringLiteral("next");
    for (const Command &command : toolbarCommands(ToolbarSide::Right))
        expected.append(command.id);
    EXPECT_EQ(toolbarOrder(f), expected);

    // Today's words, with the keys that run each command.
    const std::pair<const char *, const char *> tooltips[] = {
        {"settings", "Settings (Right Alt + S)"},
        {"newBranch", "New branch (Right Alt + B)"},
        {"errorLog", "Recent errors (Right Alt + E)"},
        {"orientation", "Canvas orientation: switch to vertical (Right Alt + Y)"},
        {"reset", "Reset layout (Right Alt + X)"},
        {"fetch", "Fetch (Right Alt + F)"},
    };
    // The streamed id names the row whose tooltip differs.
    for (const auto &[id, tooltip] : tooltips)
        EXPECT_EQ(f.workspace()->toolbarButton(QString::fromLatin1(id))->toolTip(), QString::fromUtf8(tooltip)) << id;
    QToolButton *menuButton = f.workspace()->toolbarButton(QStringLiteral("windowMenu"));
    EXPECT_EQ(menuButton->text(), QStringLiteral("Open window"));
    EXPECT_EQ(menuButton->toolTip(), QStringLiteral("Open window (Right Alt + A)"));

    // A changed key shows wherever the command is named.
    f.shortcuts.toolOverrides.insert(QStringLiteral("pull"), TilingBinding {keys::logical::function(5)});
    // push hands the new binding to the workspace, so pull's tooltip must now show F5 instead of
    // the Right Alt form.
    f.push();
    EXPECT_EQ(f.workspace()->toolbarButton(QStringLiteral("pull"))->toolTip(), QStringLiteral("Pull (F5)"));

    QTest::mouseClick(menuButton, Qt::LeftButton);
    // ASSERT stops the test here rather than reading entries from a menu that never showed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowMenu(f)->isVisible(); }, kWaitMs));
    QStringList tools;
    QStringList shown;
    // Expected entries come from every OpenTool row in table order, as "open-<id>" with the title,
    // a tab and the Right Alt key; QMenu shows the part after the tab as the shortcut.
    for (const Command &command : commandTable()) {
        if (command.action == CommandAction::OpenTool) {
            tools.append(QStringLiteral("open-") + command.id);
            shown.append(
                commandTitle(command.id) + QStringLiteral("\tRight Alt + ") + QChar(letterOf(command)).toUpper());
        }
    }
    QStringList entries;
    QStringList texts;
    // Only actions named "open-…" are compared, so other menu entries do not affect the check.
    for (QAction *action : windowMenu(f)->actions()) {
        if (action->objectName().startsWith(QLatin1String("open-"))) {
            entries.append(action->objectName());
            texts.append(action->text());
        }
    }
    EXPECT_EQ(entries, tools);
    EXPECT_EQ(texts, shown);
    // Pins one full text independently of commandTitle and letterOf.
    EXPECT_EQ(texts.value(0), QStringLiteral("Changes and staging\tRight Alt + I"));
    // Hidden here because the fixture's destructor rejects only visible dialogs.
    windowMenu(f)->hide();
}

// Every row runs what it names, from its keys and, when it has one, from its
// toolbar button.
TEST(WorkspaceCommands, EveryRowFiresFromItsKeysAndItsButton)
{
    WorkspaceFixture f;
    // Each row is fired by its Right Alt letter, and also by its toolbar button when toolbarButton
    // finds one for the id.
    for (const Command &command : commandTable()) {
        QList<std::pair<const char *, std::function<void()>>> ways {
            {"keys", [&] { f.rightAlt(letterOf(command)); }},
        };
        if (QToolButton *button = f.workspace()->toolbarButton(command.id))
            ways.append({"button", [&f, button] { QTest::mouseClick(button, Qt::LeftButton); }});
        for (const auto &[way, fire] : ways) {
            // Labels a failure with the row and the way, such as "pull by button".
            SCOPED_TRACE(command.id.toStdString() + " by " + way);
            // Cleared per way, so the check sees only what this firing recorded.
            f.log.clear();
            switch (command.action) {
            case CommandAction::RootFlow:
                fire();
                EXPECT_EQ(f.log, QStringList {command.id});
                break;
            case CommandAction::OpenTool:
                // Closes the tool first if it is already placed, so the firing has to open it
                // again and make it active.
                if (const std::optional<int> slot = f.layout.slotOf(command.id))
                    f.state()->closeWindow(*slot);
                fire();
                EXPECT_TRUE(f.layout.contains(command.id));
                EXPECT_EQ(f.state()->activeWindow(), command.id);
                break;
            case CommandAction::CloseActiveWindow:
                // Gives the command an active window to close.
                f.state()->open(QStringLiteral("notes"));
                fire();
                EXPECT_FALSE(f.layout.contains(QStringLiteral("notes")));
                break;
            case CommandAction::OpenWindowMenu:
                fire();
                EXPECT_TRUE(QTest::qWaitFor([&] { return windowMenu(f)->isVisible(); }, kWaitMs));
                windowMenu(f)->hide();
                break;
            case CommandAction::ResetLayout:
                // Gives the reset something to clear; it runs only after the confirmation is
                // answered with confirm.
                f.state()->open(QStringLiteral("graph"));
                fire();
                WorkspaceFixture::answer(WorkspaceFixture::confirmation(), true);
                EXPECT_TRUE(QTest::qWaitFor([&] { return f.layout.occupied().isEmpty(); }, kWaitMs));
                // The question was a window of its own; the workspace's comes back.
                f.host.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&f.host));
                break;
            case CommandAction::ToggleOrientation: {
                // Records the orientation before firing, so a flip in either direction passes.
                const bool rows = f.layout.rows();
                fire();
                EXPECT_NE(f.layout.rows(), rows);
                break;
            }
            }
            // key() sends events to the focused widget, so the workspace gets the focus back
            // before the next way or row.
            f.settle();
            f.workspace()->setFocus();
        }
    }
}
