#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvane {

// Russian is the source language: code writes Russian texts or translation
// keys, and they are turned into the user's language only when shown.
enum class Language { Russian, Ukrainian, English };

// "ru", "uk" or "en", as stored in the settings and sent to the web site.
QString languageCode(Language language);

// The interface language a locale asks for. Only English and Ukrainian are
// honoured; every other language reads Russian.
Language languageOf(const QLocale &locale);

class AppLanguage {
public:
    // Shows `text` in the current language. `text` may be a translation key,
    // a Russian source text (an older wording shows the current one, also in
    // Russian), a key followed by ":" or a line break and details, or one of
    // the dynamic Russian messages the rules know. Anything else, such as a
    // message git printed or a path, comes back unchanged.
    //
    // An absent override means the process-wide flag; Ukrainian wins when
    // both ask for a language.
    static QString localize(const QString &text, std::optional<bool> englishOverride = std::nullopt,
        std::optional<bool> ukrainianOverride = std::nullopt);
    static QString localize(const QString &text, Language language);
    // For a view that follows its own locale rather than the process flags.
    static QString localize(const QString &text, const QLocale &locale);

    // The root state sets these whenever the language preference or, without
    // one, the platform's language changes. Both start false (Russian).
    static void setProcessFlags(bool english, bool ukrainian);
    static bool englishFlag();
    static bool ukrainianFlag();
    static Language fromFlags(bool english, bool ukrainian);
};

// Which form of a noun goes with a count. Russian and Ukrainian: One for 1,
// 21, 101 (but not 11 or 111), Few for 2-4, 22-24 (but not 12-14), Many for
// the rest (0, 5-20, 25, 1000). English: One for 1, Many ("other") for the rest.
enum class PluralForm { One, Few, Many };
PluralForm pluralForm(Language language, qint64 count);

// The form of a word for `count`, out of `forms` written "one|few|many" in
// Russian and Ukrainian and "one|other" in English.
QString pluralWord(Language language, qint64 count, QStringView forms);
// `count`, a blank and its word: countText(Language::Russian, 3,
// u"ветка|ветки|веток") is "3 ветки". Views build Russian source texts with
// it; the translation rules match every form and pick their own.
QString countText(Language language, qint64 count, QStringView forms);

// The Russian source text stored under a translation key, or the key itself
// when the table has no such entry. Services use it to build refusals.
QString sourceText(const QString &key);

} // namespace corvane
