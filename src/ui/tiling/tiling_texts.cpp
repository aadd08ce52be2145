/*
 * Turns command ids and window ids into display texts and icon names by looking them up in the
 * command table. A window's tool is the id that TilingLayout::toolOf returns for the window's id.
 */
#include "ui/tiling/tiling_texts.h"

#include "core/localization/localization.h"
#include "core/tiling/command_table.h"
#include "core/tiling/tiling_layout.h"
#include "ui/common/ui_text.h"

namespace corvane {

QString commandTitle(const QString &id)
{
    // findCommand gives null for an id the table does not hold, so the title and the icon then
    // come out empty.
    const Command *command = findCommand(id);
    return command ? uiText(command->titleKey) : QString();
}

QString windowTitle(const QString &windowId)
{
    return commandTitle(TilingLayout::toolOf(windowId));
}

QString headerLabel(const QString &windowId)
{
    const QString title = windowTitle(windowId);
    // Only the last '#' splits the id, so anything before it stays part of the title lookup.
    const qsizetype hash = windowId.lastIndexOf(QLatin1Char('#'));
    if (hash < 0)
        return title;
    const QString suffix = windowId.mid(hash + 1);
    bool number = false;
    // Example: "notes#0" gives "Notes · 1", and "notes#abc" keeps "abc" as it is. When there is no
    // '#', the bare title is returned.
    const qlonglong instance = suffix.toLongLong(&number);
    return title + QStringLiteral(" · ") + (number ? QString::number(instance + 1) : suffix);
}

QString toolIcon(const QString &windowId)
{
    const Command *command = findCommand(TilingLayout::toolOf(windowId));
    return command ? command->icon : QString();
}

QString newGroupTitle(bool rows)
{
    return rows ? uiText(QStringLiteral("moveToNewRow")) : uiText(QStringLiteral("moveToNewColumn"));
}

QString withShortcut(const QString &label, const QString &shortcut)
{
    return label + QStringLiteral(" (") + shortcut + QLatin1Char(')');
}

} // namespace corvane
