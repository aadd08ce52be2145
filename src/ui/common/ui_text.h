#pragma once

#include <QString>

namespace corvane {

// Every text a widget shows goes through here: a translation key or a
// Russian source text becomes the current interface language. A text with
// run-time parts holds %1, %2, … in every language; the caller fills them
// with QString::arg.
QString uiText(const QString &keyOrSource);

} // namespace corvane
