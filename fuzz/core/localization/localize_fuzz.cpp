// Any text may reach the localizer: git's output, paths, messages a user
// typed. Whatever it is, every language must give a result without crashing,
// and a non-empty text never turns into an empty one.
#include "core/localization/localization.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const corvane::Language language :
        {corvane::Language::Russian, corvane::Language::Ukrainian, corvane::Language::English}) {
        const QString shown = corvane::AppLanguage::localize(text, language);
        if (!text.isEmpty() && shown.isEmpty())
            __builtin_trap();
    }
    return 0;
}
