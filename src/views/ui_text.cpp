#include "views/ui_text.h"

namespace corvane {

// Until the translation tables are in, texts show as written.
QString uiText(const QString &keyOrSource)
{
    return keyOrSource;
}

QString uiChoose(const QString &ru, const QString &uk, const QString &en)
{
    Q_UNUSED(ru);
    Q_UNUSED(uk);
    return en;
}

}  // namespace corvane
