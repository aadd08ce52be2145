#include "ui/common/ui_text.h"

#include "core/localization/localization.h"

namespace corvane {

QString uiText(const QString &keyOrSource)
{
    return AppLanguage::localize(keyOrSource);
}

} // namespace corvane
