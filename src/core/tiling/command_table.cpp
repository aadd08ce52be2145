/*
 * Builds one Command list from visitCommandRows on first use and answers lookups over it by id, by
 * action and by toolbar side.
 */
#include "core/tiling/command_table.h"

#include <algorithm>
#include <type_traits>

namespace corvane {

namespace {

template <typename Handler> CommandAction actionOf(const Handler &handler)
{
    // Any handler other than a CommandAction is a root-flow callable, so its type alone gives
    // RootFlow; the callable itself is not stored.
    if constexpr (std::is_same_v<Handler, CommandAction>)
        return handler;
    else
        return CommandAction::RootFlow;
}

Command commandOf(const CommandRow &row, CommandAction action)
{
    Command command;
    command.id = QString::fromLatin1(row.id);
    command.icon = QString::fromLatin1(row.icon);
    command.titleKey = QString::fromLatin1(row.titleKey);
    command.toolbarKey = QString::fromLatin1(row.toolbarKey ? row.toolbarKey : row.titleKey);
    // When keys::toolKey gives no key, a default PhysicalKey is stored.
    command.letter = keys::toolKey(row.letter).value_or(keys::PhysicalKey {});
    command.toolbar = row.toolbar;
    command.action = action;
    command.buttonWhileBusy = (row.flags & commandflags::WhileBusy) != 0;
    command.alwaysStored = (row.flags & commandflags::AlwaysStored) != 0;
    return command;
}

} // namespace

const QList<Command> &commandTable()
{
    // The table is filled on the first call and never changed, so the returned pointers stay
    // valid.
    static const QList<Command> table = [] {
        QList<Command> rows;
        visitCommandRows(
            [&rows](const CommandRow &row, const auto &handler) { rows.append(commandOf(row, actionOf(handler))); });
        return rows;
    }();
    return table;
}

const Command *findCommand(const QString &id)
{
    for (const Command &command : commandTable()) {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

const Command *commandFor(CommandAction action)
{
    // The first match in table order wins, so asking for OpenTool gives the "changes" row.
    for (const Command &command : commandTable()) {
        if (command.action == action)
            return &command;
    }
    return nullptr;
}

QList<Command> toolbarCommands(ToolbarSide side)
{
    QList<Command> buttons;
    for (const Command &command : commandTable()) {
        // Excluding None means a request for ToolbarSide::None returns an empty list.
        if (command.toolbar.side == side && side != ToolbarSide::None)
            buttons.append(command);
    }
    std::stable_sort(buttons.begin(), buttons.end(),
        [](const Command &a, const Command &b) { return a.toolbar.position < b.toolbar.position; });
    return buttons;
}

} // namespace corvane
