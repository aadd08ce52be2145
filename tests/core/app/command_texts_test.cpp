/*
 * Checks every command's title and toolbar keys against the tables for all three languages, then
 * pins two known translations.
 */
#include "core/app/localization.h"
#include "core/tiling/command_table.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(CommandTable, EveryRowHasItsWordsInEveryLanguage)
{
    for (const Command &command : commandTable()) {
        for (const QString &key : {command.titleKey, command.toolbarKey}) {
            for (const Language language : {Language::Russian, Language::Ukrainian, Language::English}) {
                // The trace names the key and language behind any failing check.
                SCOPED_TRACE(key.toStdString() + " in " + languageCode(language).toStdString());
                const QString text = AppLanguage::localize(key, language);
                EXPECT_FALSE(text.isEmpty());
                // localize hands an unknown key back unchanged, which the empty check alone would
                // miss.
                EXPECT_NE(text, key) << "not in the tables";
            }
        }
    }
    EXPECT_EQ(AppLanguage::localize(findCommand(QStringLiteral("close"))->titleKey, Language::Ukrainian),
        QStringLiteral("Закрити активне вікно"));
    EXPECT_EQ(AppLanguage::localize(findCommand(QStringLiteral("errorLog"))->toolbarKey, Language::English),
        QStringLiteral("Recent errors"));
}
