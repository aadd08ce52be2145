#pragma once

// The command table: every toolbar command and tool of the workspace, once.
//
// A row gives the command's id (also its name in the stored shortcuts), its
// icon, its title (a localization key), its default letter in the
// modifier-and-letter scheme, where its toolbar button sits, and what runs
// it. The toolbar, the "Open window" menu, the keyboard triggers, the
// shortcut settings and the keyboard help are all built from this table, so
// a new command is one row here (and its title in the localization tables).

#include "core/tiling/key_scheme.h"

#include <QList>
#include <QString>

namespace corvane {

// What runs a command. A root flow is a command flow of the root state; the
// others are the workspace's own work.
enum class CommandAction {
    RootFlow,
    OpenTool, // opens or focuses the tool window of the command's id
    CloseActiveWindow,
    OpenWindowMenu,
    ResetLayout,
    ToggleOrientation,
};

enum class ToolbarSide { None, Left, Right };

// Where a command's button sits on the workspace toolbar: its side, and its
// place there counted from 1, left to right.
struct ToolbarPlace {
    ToolbarSide side = ToolbarSide::None;
    int position = 0;
};

namespace commandflags {
// Its toolbar button stays usable while another command runs.
inline constexpr unsigned WhileBusy = 1;
// Every settings file ever written names it, so a stored map that lacks it
// is damaged. Commands added later may be missing from older files and get
// their letter then.
inline constexpr unsigned AlwaysStored = 2;
} // namespace commandflags

// One row as written in the table.
struct CommandRow {
    const char *id;
    const char *icon; // Material icon name
    const char *titleKey;
    char letter; // a to z, or a digit once the letters are taken
    ToolbarPlace toolbar = {};
    unsigned flags = 0;
    // The toolbar button's own words, when they differ from the title.
    const char *toolbarKey = nullptr;
};

// Calls `visit(row, handler)` for every command, in the order of every loop
// over them (also the order of the stored shortcuts, which must not change).
// The handler is either a CommandAction the workspace carries out, or a root
// flow: a callable taking the root state. Root flows are generic so that only
// the root state instantiates them; the core reads the rows alone.
template <typename Visit> void visitCommandRows(Visit &&visit)
{
    using enum CommandAction;
    using commandflags::AlwaysStored;
    using commandflags::WhileBusy;
    constexpr auto left = [](int position) { return ToolbarPlace {ToolbarSide::Left, position}; };
    constexpr auto right = [](int position) { return ToolbarPlace {ToolbarSide::Right, position}; };
    constexpr ToolbarPlace none;

    // id, icon, title key, default letter, toolbar place, flags, the button's
    // own words; then what runs it.
    // clang-format off
    visit(CommandRow {"settings", "settings", "commandSettings", 's', left(1), AlwaysStored},
        [](auto &root) { root.showSettingsDialog(); });
    visit(CommandRow {"close", "close", "commandClose", 'w'}, CloseActiveWindow);
    visit(CommandRow {"windowMenu", "dashboard", "commandWindowMenu", 'a'}, OpenWindowMenu);
    visit(CommandRow {"errorLog", "error_outline", "commandErrorLog", 'e', right(2), WhileBusy, "recentErrors"},
        [](auto &root) { root.showErrorLog(); });
    visit(CommandRow {"open", "folder_open", "commandOpen", 'o', left(2), AlwaysStored},
        [](auto &root) { root.pickRepository(); });
    visit(CommandRow {"init", "create_new_folder", "commandInit", 'n', left(3), AlwaysStored},
        [](auto &root) { root.showInitDialog(); });
    visit(CommandRow {"clone", "download", "commandClone", 'c', left(4), AlwaysStored},
        [](auto &root) { root.showCloneDialog(); });
    visit(CommandRow {"search", "travel_explore", "commandSearch", 'q', left(5), AlwaysStored},
        [](auto &root) { root.showProjectSearchDialog(); });
    visit(CommandRow {"newBranch", "call_split", "commandNewBranch", 'b', left(6), AlwaysStored},
        [](auto &root) { root.showBranchDialog(); });
    visit(CommandRow {"changes", "checklist", "commandChanges", 'i', none, AlwaysStored}, OpenTool);
    visit(CommandRow {"history", "history", "commandHistory", 'h', none, AlwaysStored}, OpenTool);
    visit(CommandRow {"graph", "account_tree", "commandGraph", 'g', none, AlwaysStored}, OpenTool);
    visit(CommandRow {"diff", "difference", "commandDiff", 'd', none, AlwaysStored}, OpenTool);
    visit(CommandRow {"stash", "inventory_2", "commandStash", 't', none, AlwaysStored}, OpenTool);
    visit(CommandRow {"branches", "fork_right", "commandBranches", 'v', none, AlwaysStored}, OpenTool);
    visit(CommandRow {"tags", "sell", "commandTags", 'l', none, AlwaysStored}, OpenTool);
    visit(CommandRow {"notes", "edit_note", "commandNotes", 'j'}, OpenTool);
    visit(CommandRow {"photo", "image", "commandPhoto", 'k'}, OpenTool);
    visit(CommandRow {"conflicts", "merge_type", "commandConflicts", 'z'}, OpenTool);
    visit(CommandRow {"blame", "person_search", "commandBlame", '1'}, OpenTool);
    visit(CommandRow {"fileHistory", "history_edu", "commandFileHistory", '2'}, OpenTool);
    visit(CommandRow {"orientation", "view_column", "commandOrientation", 'y', right(1), AlwaysStored | WhileBusy},
        ToggleOrientation);
    visit(CommandRow {"refresh", "refresh", "commandRefresh", 'r', right(3), AlwaysStored},
        [](auto &root) { root.refresh(); });
    visit(CommandRow {"reset", "restore", "commandReset", 'x', right(4), AlwaysStored | WhileBusy}, ResetLayout);
    visit(CommandRow {"pull", "arrow_downward", "commandPull", 'u', right(5), AlwaysStored},
        [](auto &root) { root.pull(); });
    visit(CommandRow {"push", "arrow_upward", "commandPush", 'p', right(6), AlwaysStored},
        [](auto &root) { root.push(); });
    visit(CommandRow {"fetch", "cloud_sync", "commandFetch", 'f', right(7), AlwaysStored},
        [](auto &root) { root.fetch(); });
    visit(CommandRow {"cancel", "cancel", "commandCancel", 'm', none, WhileBusy},
        [](auto &root) { root.cancelRemoteCommand(); });
    // clang-format on
}

// A row as the program reads it.
struct Command {
    QString id;
    QString icon;
    QString titleKey;
    QString toolbarKey; // the title's key when the button has no words of its own
    keys::PhysicalKey letter {};
    ToolbarPlace toolbar;
    CommandAction action = CommandAction::RootFlow;
    bool buttonWhileBusy = false;
    bool alwaysStored = false;
};

// Every command, in table order.
const QList<Command> &commandTable();
// The command `id`; null when there is none.
const Command *findCommand(const QString &id);
// The first command that `action` runs (a workspace action other than
// OpenTool belongs to one command); null when none does.
const Command *commandFor(CommandAction action);
// The commands with a button on `side`, left to right.
QList<Command> toolbarCommands(ToolbarSide side);

} // namespace corvane
