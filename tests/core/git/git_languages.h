#pragma once

// The languages git may speak to a Corvane user, as environments laid over
// the pinned test environment. Russian and Ukrainian need their system
// locales (scripts/setup.sh generates them); a test that needs one skips
// when it is missing, so a developer machine without them still passes.

#include "support/temp_repo.h"

#include <QMap>
#include <QString>

#include <clocale>
#include <locale.h>

namespace corvane::test {

struct GitLanguage {
    const char *name;
    const char *locale; // "C" for git's own English
    const char *language; // gettext's LANGUAGE list
};

inline const GitLanguage kEnglish {"English", "C", "C"};
inline const GitLanguage kRussian {"Russian", "ru_RU.UTF-8", "ru_RU:ru"};
inline const GitLanguage kUkrainian {"Ukrainian", "uk_UA.UTF-8", "uk_UA:uk"};

// Whether the system can run programs in `locale`.
inline bool localeInstalled(const char *locale)
{
    const locale_t handle = ::newlocale(LC_ALL_MASK, locale, locale_t(nullptr));
    if (handle == locale_t(nullptr))
        return false;
    ::freelocale(handle);
    return true;
}

// The pinned environment speaking `language`.
inline QMap<QString, QString> environmentIn(const GitLanguage &language, QMap<QString, QString> base = {})
{
    if (base.isEmpty())
        base = pinnedEnvironment();
    const QString locale = QString::fromLatin1(language.locale);
    base.insert(QStringLiteral("LC_ALL"), locale);
    base.insert(QStringLiteral("LANG"), locale);
    base.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(language.language));
    return base;
}

} // namespace corvane::test

// Skips the current test when `language`'s locale is not installed.
#define CORVANE_SKIP_WITHOUT_LOCALE(language)                                                                          \
    do {                                                                                                               \
        if (!::corvane::test::localeInstalled((language).locale))                                                      \
            GTEST_SKIP() << "the " << (language).name << " locale " << (language).locale                               \
                         << " is not installed; scripts/setup.sh generates it";                                        \
    } while (false)
