#pragma once

#include <QString>

#include <functional>

namespace corvane {

// Picks one of a Russian, a Ukrainian and an English text.
using TextChooser = std::function<QString(const QString &ru, const QString &uk, const QString &en)>;

// The title of a toolbar command or tool of the tiling workspace ("settings",
// "diff", …), in the language `choose` picks. Diff, Stash, Pull, Push and
// Fetch read the same in every language; an unknown id reads "Fetch", like
// the command that comes last.
QString toolbarCommandTitle(const QString &id, const TextChooser &choose);

} // namespace corvane
