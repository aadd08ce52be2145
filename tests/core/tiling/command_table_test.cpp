#include "core/localization/localization.h"
#include "core/tiling/command_table.h"
#include "core/tiling/tiling_shortcuts.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace corvane;
using json = nlohmann::json;

namespace {

QString letterOf(keys::PhysicalKey key)
{
    const std::optional<char> character = keys::toolKeyCharacter(key);
    return character ? QString(QChar::fromLatin1(*character)) : QStringLiteral("?");
}

} // namespace

TEST(CommandTable, RowsAreWellFormed)
{
    QSet<QString> ids;
    QSet<std::uint32_t> letters;
    std::map<ToolbarSide, QList<int>> positions;
    QList<CommandAction> ownActions;
    for (const Command &command : commandTable()) {
        SCOPED_TRACE(command.id.toStdString());
        EXPECT_FALSE(ids.contains(command.id)) << "repeated id";
        ids.insert(command.id);
        EXPECT_TRUE(keys::isToolKey(command.letter));
        EXPECT_FALSE(letters.contains(keys::usage(command.letter)))
            << "letter taken: " << letterOf(command.letter).toStdString();
        letters.insert(keys::usage(command.letter));
        EXPECT_FALSE(command.icon.isEmpty());
        if (command.toolbar.side != ToolbarSide::None)
            positions[command.toolbar.side].append(command.toolbar.position);
        if (command.action != CommandAction::RootFlow && command.action != CommandAction::OpenTool) {
            EXPECT_FALSE(ownActions.contains(command.action)) << "a workspace action belongs to one command";
            ownActions.append(command.action);
        }
    }
    // Every button has a place of its own: 1, 2, 3, … on each side.
    for (auto &[side, places] : positions) {
        std::sort(places.begin(), places.end());
        for (int i = 0; i < places.size(); ++i)
            EXPECT_EQ(places.at(i), i + 1);
    }
}

TEST(CommandTable, EveryRowHasItsWordsInEveryLanguage)
{
    for (const Command &command : commandTable()) {
        for (const QString &key : {command.titleKey, command.toolbarKey}) {
            for (const Language language : {Language::Russian, Language::Ukrainian, Language::English}) {
                SCOPED_TRACE(key.toStdString() + " in " + languageCode(language).toStdString());
                const QString text = AppLanguage::localize(key, language);
                EXPECT_FALSE(text.isEmpty());
                EXPECT_NE(text, key) << "not in the tables";
            }
        }
    }
    EXPECT_EQ(AppLanguage::localize(findCommand(QStringLiteral("close"))->titleKey, Language::Ukrainian),
        QStringLiteral("Закрити активне вікно"));
    EXPECT_EQ(AppLanguage::localize(findCommand(QStringLiteral("errorLog"))->toolbarKey, Language::English),
        QStringLiteral("Recent errors"));
}

// The default letter of every row is a chord the shortcut model takes as
// it is: no other default binding and no other row uses it.
TEST(CommandTable, EveryDefaultKeyIsAcceptedByTheShortcutModel)
{
    const TilingShortcuts defaults = TilingShortcuts::defaults();
    QStringList chords;
    for (const TilingBinding &binding : defaults.move)
        chords.append(binding.signature());
    for (const TilingBinding &binding : defaults.navigation)
        chords.append(binding.signature());
    for (const TilingBinding &binding : defaults.windowActions)
        chords.append(binding.signature());
    for (const Command &command : commandTable()) {
        SCOPED_TRACE(command.id.toStdString());
        EXPECT_EQ(defaults.tools.value(command.id), command.letter);
        EXPECT_EQ(defaults.toolLabel(command.id), QStringLiteral("Right Alt + ") + letterOf(command.letter));
        const std::optional<TilingBinding> chord
            = TilingShortcuts::prefixBinding(defaults.toolModifier, command.letter);
        ASSERT_TRUE(chord.has_value());
        EXPECT_TRUE(chord->usable());
        EXPECT_FALSE(chords.contains(chord->signature()));
        chords.append(chord->signature());
    }
    EXPECT_TRUE(defaults.canUsePrefix(defaults.toolModifier));
    EXPECT_EQ(TilingShortcuts::fromJson(json::parse(defaults.toJson().dump())), defaults);
}

// A stored map may lack a command that was added after the first settings
// files were written: it gets its default letter and the rest is kept. A map
// that lacks one of the first commands is damaged, and its letters go back
// to the defaults.
TEST(CommandTable, StoredMapsWithoutARowKeepTheirLettersUnlessTheRowWasAlwaysStored)
{
    for (const Command &missing : commandTable()) {
        SCOPED_TRACE(missing.id.toStdString());
        // Two other commands trade letters, which a kept map shows.
        QStringList traded;
        for (const Command &command : commandTable()) {
            if (command.id != missing.id && traded.size() < 2)
                traded.append(command.id);
        }
        TilingShortcuts custom;
        custom.tools.insert(traded[0], findCommand(traded[1])->letter);
        custom.tools.insert(traded[1], findCommand(traded[0])->letter);
        json stored = json::parse(custom.toJson().dump());
        stored["tools"].erase(missing.id.toStdString());

        const TilingShortcuts read = TilingShortcuts::fromJson(stored);
        EXPECT_EQ(read.tools.value(missing.id), missing.letter);
        EXPECT_EQ(read.tools, missing.alwaysStored ? TilingShortcuts::defaults().tools : custom.tools);
    }
}
