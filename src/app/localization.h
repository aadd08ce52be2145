#pragma once

#include <QString>

namespace corvane {

// The Russian source text stored under a translation key, or the key itself
// when the table has no such entry. Services use it to build refusals.
QString sourceText(const QString &key);

}  // namespace corvane
