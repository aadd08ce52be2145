#pragma once

// Names and icons of the workspace's tools and toolbar commands, in the
// current interface language.

#include <QString>

namespace corvane {

// The title of a command or tool of the command table ("settings", "diff",
// …): also the title of a tool's windows. Empty for an unknown id.
QString commandTitle(const QString &id);
// The title of a window: its tool's title.
QString windowTitle(const QString &windowId);
// The title, and for a further instance " · " and its number counted from
// two ("diff#1" is "Diff · 2"); a suffix that is not a number is shown as
// it is.
QString headerLabel(const QString &windowId);
// The icon name of a window's tool.
QString toolIcon(const QString &windowId);
// "Move to new column", or "Move to new row" in rows mode.
QString newGroupTitle(bool rows);
// A tooltip: the label, then the shortcut in brackets.
QString withShortcut(const QString &label, const QString &shortcut);

} // namespace corvane
