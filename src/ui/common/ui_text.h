#pragma once

#include <QString>

namespace corvane {

// Every text a widget shows goes through here: a translation key or a
// Russian source text becomes the current interface language.
QString uiText(const QString &keyOrSource);
// One of three inline texts, by the current interface language.
QString uiChoose(const QString &ru, const QString &uk, const QString &en);

} // namespace corvane
