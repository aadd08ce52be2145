#pragma once

#include <QString>

namespace corvane {

enum class Language;

// Every text a widget shows goes through here: a translation key or a
// Russian source text becomes the current interface language. A text with
// run-time parts holds %1, %2, … in every language; the caller fills them
// with QString::arg.
QString uiText(const QString &keyOrSource);
// The current interface language.
Language uiLanguage();

// A stash's description as git writes it ("On main: message", "WIP on main:
// 1a2b3c4 subject", the same in every language) in the interface's words;
// anything else stays as git gave it.
QString stashTitle(const QString &description);

} // namespace corvane
