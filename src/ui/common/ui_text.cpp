#include "ui/common/ui_text.h"

#include "core/localization/localization.h"

namespace corvane {

QString uiText(const QString &keyOrSource)
{
    return AppLanguage::localize(keyOrSource);
}

QString uiChoose(const QString &ru, const QString &uk, const QString &en)
{
    return setupText(AppLanguage::fromFlags(AppLanguage::englishFlag(), AppLanguage::ukrainianFlag()), ru, uk, en);
}

} // namespace corvane
