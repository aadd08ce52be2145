/*
 * Checks SettingsDialogState, the model behind the settings dialog, with no widgets involved. The
 * state is built from a SettingsRequest, edited through setters such as setBinding, setToolLetter,
 * choosePrefix and pickCustomAccent, and turned back into a SettingsChoice by result(). The tests
 * follow that path: the request stays untouched, and conflicts between shortcut families are
 * reported through taken(). They also check that toolbar resets touch only the toolbar and that
 * the recent-accent list is deduplicated and reordered. The last two tests cover the free colour
 * helpers parseHexColor, hexDigits and needsDarkMark.
 */
#include "ui/settings/settings_dialog_state.h"

#include <gtest/gtest.h>

using namespace corvane;
namespace logical = corvane::keys::logical;
namespace physical = corvane::keys::physical;

namespace {

// Builds a binding from a logical key and modifier flags; shift defaults to off and the fifth
// field is always false, so chords made here differ only in key, Alt, Control and Shift.
TilingBinding chord(keys::LogicalKey key, bool alt, bool control, bool shift = false)
{
    return TilingBinding {key, alt, control, shift, false};
}

// A request whose shortcut map is the stock one; every other field stays default-constructed, so
// each test sets only what it checks.
SettingsRequest defaults()
{
    SettingsRequest request;
    request.shortcuts = TilingShortcuts::defaults();
    return request;
}

} // namespace

TEST(SettingsDialogState, WorksOnACopyAndAnswersWithWhatWasEdited)
{
    SettingsRequest request = defaults();
    request.themePreference = QStringLiteral("dark");
    request.languagePreference = QStringLiteral("uk");
    request.tilingMode = true;
    request.appearance.backgroundImage = QStringLiteral("/settings/wallpaper-1");
    request.appearance.accent = 0xFF112233;
    request.appearance.windowOpacity = 0.6;
    // A stored list may hold a preset or repeats; the dialog starts from the rule's list.
    request.appearance.recentAccents = {0xFF6750A4, 0xFF010203, 0xFF010203};

    // Construction already tidies the stored accents: the preset 0xFF6750A4 is dropped and the
    // repeated 0xFF010203 is kept once, leaving a single entry; the "uk" preference maps to
    // Ukrainian.
    SettingsDialogState state(request);
    EXPECT_EQ(state.language(), Language::Ukrainian);
    EXPECT_EQ(state.recentAccents, (QList<std::uint32_t> {0xFF010203}));
    // Rebinding Move/left to Ctrl+Alt+H and then switching tiling off checks that the off switch
    // does not discard shortcut edits.
    state.setBinding(ShortcutFamily::Move, QStringLiteral("left"), chord(logical::letter('h'), true, true));
    state.tilingMode = false;

    // The request's map is untouched; the result keeps the edits even with
    // the tiling section switched off.
    EXPECT_EQ(request.shortcuts, TilingShortcuts::defaults());
    // result() is built from the state's own copy, so every field given in the request comes back
    // as it was unless it was edited.
    const SettingsChoice choice = state.result();
    EXPECT_EQ(choice.themePreference, QStringLiteral("dark"));
    EXPECT_EQ(choice.languagePreference, QStringLiteral("uk"));
    EXPECT_FALSE(choice.tilingMode);
    EXPECT_EQ(choice.shortcuts.move.value("left"), chord(logical::letter('h'), true, true));
    EXPECT_EQ(choice.appearance.backgroundImage, QStringLiteral("/settings/wallpaper-1"));
    EXPECT_EQ(choice.appearance.accent, 0xFF112233u);
    EXPECT_DOUBLE_EQ(choice.appearance.windowOpacity, 0.6);
    EXPECT_EQ(choice.appearance.recentAccents, (QList<std::uint32_t> {0xFF010203}));
}

TEST(SettingsDialogState, SystemLanguageMeansThePlatformLanguage)
{
    SettingsRequest request = defaults();
    request.systemLanguage = Language::English;
    // With no preference in the request, languageCode() follows the platform language given as
    // systemLanguage; once an explicit preference is set, that preference wins.
    SettingsDialogState state(request);
    EXPECT_EQ(state.languageCode(), QStringLiteral("en"));
    state.languagePreference = QStringLiteral("ru");
    EXPECT_EQ(state.languageCode(), QStringLiteral("ru"));
}

TEST(SettingsDialogState, EachRowRefusesWhatTheOtherFamiliesAndRowsUse)
{
    SettingsRequest request = defaults();
    // An F5 override for diff puts a plain key into the toolbar family: the other rows must refuse
    // F5, while the diff row owns it.
    const TilingBinding f5 {logical::function(5), false, false, false, false};
    request.shortcuts.toolOverrides.insert(QStringLiteral("diff"), f5);
    const SettingsDialogState state(request);
    const TilingShortcuts &s = state.tilingShortcuts;
    // Two literal signatures that the toolbar row must find among its refusals.
    const QString ctrlLeft = QStringLiteral("4294968066:false:true:false:false");
    const QString ctrlRight = QStringLiteral("4294968067:false:true:false:false");
    // Signature of the default prefix held with S; the Move, WindowAction and Toolbar rows list it
    // among what they must refuse.
    const QString rightAltS = TilingShortcuts::prefixBinding(physical::AltRight, physical::letter('s'))->signature();

    // One row under test: the family and name passed to taken(), the chord the row currently
    // holds, and chords held elsewhere that must show up as taken.
    struct Row {
        ShortcutFamily family;
        const char *name;
        QString own; // the row's current chord: never refused to itself
        QStringList mustRefuse;
    };
    const Row rows[] = {
        {ShortcutFamily::Move, "left", s.move.value("left").signature(),
            {s.move.value("up").signature(), s.navigation.value("next").signature(),
                s.windowActions.value("duplicate").signature(), f5.signature(), rightAltS}},
        {ShortcutFamily::Navigation, "next", s.navigation.value("next").signature(),
            {s.navigation.value("previous").signature(), s.move.value("left").signature(),
                s.windowActions.value("actions").signature(), f5.signature()}},
        {ShortcutFamily::WindowAction, "maximize", s.windowActions.value("maximize").signature(),
            {s.windowActions.value("duplicate").signature(), s.move.value("down").signature(),
                s.navigation.value("previous").signature(), rightAltS}},
        {ShortcutFamily::Toolbar, "diff", f5.signature(),
            {ctrlLeft, ctrlRight, rightAltS, s.move.value("right").signature(), s.navigation.value("next").signature(),
                s.windowActions.value("newGroup").signature()}},
    };
    // For every row, its own chord must be absent from taken().signatures, so a row can keep its
    // present chord, while each listed chord must be present.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TakenKeys taken = state.taken(row.family, QString::fromLatin1(row.name));
        EXPECT_FALSE(taken.signatures.contains(row.own));
        for (const QString &signature : row.mustRefuse)
            EXPECT_TRUE(taken.signatures.contains(signature)) << signature.toStdString();
    }
    // Only a toolbar row refuses letters: those of commands still on the
    // prefix, not its own and not one that has an override.
    EXPECT_TRUE(state.taken(ShortcutFamily::Move, QStringLiteral("left")).letters.isEmpty());
    // For the settings toolbar row, its own letter S is free, and so is diff's D because diff now
    // uses F5. Every other command's letter is taken, which gives commandNames().size() - 2
    // letters.
    const QList<std::uint32_t> letters = state.taken(ShortcutFamily::Toolbar, QStringLiteral("settings")).letters;
    EXPECT_FALSE(letters.contains(keys::usage(physical::letter('s'))));
    EXPECT_FALSE(letters.contains(keys::usage(physical::letter('d')))); // diff has F5
    EXPECT_TRUE(letters.contains(keys::usage(physical::letter('w'))));
    EXPECT_EQ(letters.size(), TilingShortcuts::commandNames().size() - 2);
}

TEST(SettingsDialogState, ToolbarKeysReplaceEachOther)
{
    SettingsDialogState state(defaults());
    const TilingBinding f7 {logical::function(7), false, false, false, false};
    // An F7 override for push replaces its prefix letter, so its label becomes F7.
    state.setBinding(ShortcutFamily::Toolbar, QStringLiteral("push"), f7);
    EXPECT_EQ(state.tilingShortcuts.toolLabel(QStringLiteral("push")), QStringLiteral("F7"));
    // Choosing a letter afterwards removes the override instead of keeping both, and the label
    // returns to the prefix form.
    state.setToolLetter(QStringLiteral("push"), physical::letter('m'));
    EXPECT_FALSE(state.tilingShortcuts.toolOverrides.contains(QStringLiteral("push")));
    EXPECT_EQ(state.tilingShortcuts.toolLabel(QStringLiteral("push")), QStringLiteral("Right Alt + M"));
}

TEST(SettingsDialogState, APrefixThatWouldClashIsRefusedAndResetBringsRightAltBack)
{
    SettingsDialogState state(defaults());
    // Ctrl+S is what Left Control + S (settings) would amount to.
    state.setBinding(
        ShortcutFamily::WindowAction, QStringLiteral("duplicate"), chord(logical::letter('s'), false, true));
    // Recorded so that the check below can confirm that a refused prefix choice still raises
    // prefixGeneration.
    const int generation = state.prefixGeneration;
    // Left Control plus the settings letter S would equal the Ctrl+S just given to duplicate, so
    // choosePrefix answers false and keeps Right Alt.
    EXPECT_FALSE(state.choosePrefix(physical::ControlLeft));
    EXPECT_EQ(state.tilingShortcuts.toolModifier, physical::AltRight);
    EXPECT_GT(state.prefixGeneration, generation);

    // Left Alt clashes with nothing, so it is accepted; the next two edits give the toolbar an
    // override and a changed letter for resetToolbar to undo.
    EXPECT_TRUE(state.choosePrefix(physical::AltLeft));
    state.setBinding(ShortcutFamily::Toolbar, QStringLiteral("diff"), chord(logical::letter('q'), false, true, true));
    state.setToolLetter(QStringLiteral("push"), physical::letter('m'));
    // resetToolbar restores the prefix, clears every override and restores the letter table, but
    // leaves the window-action edit alone.
    state.resetToolbar();
    const TilingShortcuts defaults = TilingShortcuts::defaults();
    EXPECT_EQ(state.tilingShortcuts.toolModifier, physical::AltRight);
    EXPECT_TRUE(state.tilingShortcuts.toolOverrides.isEmpty());
    EXPECT_EQ(state.tilingShortcuts.tools, defaults.tools);
    // The other families are not the toolbar's to reset.
    EXPECT_EQ(state.tilingShortcuts.windowActions.value("duplicate"), chord(logical::letter('s'), false, true));
    state.resetWindowActions();
    // Once window actions are reset as well, the whole shortcut set equals the defaults, which
    // shows no other family was changed along the way.
    EXPECT_EQ(state.tilingShortcuts, defaults);
}

TEST(SettingsDialogState, ACustomAccentGoesInFrontOfTheRecentListUnlessItIsAPreset)
{
    SettingsRequest request = defaults();
    request.appearance.recentAccents = {0xFF000001, 0xFF000002, 0xFF000003};
    SettingsDialogState state(request);
    // Picking a colour that is already listed moves it to the front: {1, 2, 3} becomes {2, 1, 3}.
    state.pickCustomAccent(0xFF000002);
    EXPECT_EQ(state.recentAccents, (QList<std::uint32_t> {0xFF000002, 0xFF000001, 0xFF000003}));
    // A new colour goes in front and the oldest falls off, so three entries remain: {2, 1, 3}
    // becomes {4, 2, 1}.
    state.pickCustomAccent(0xFF000004);
    EXPECT_EQ(state.recentAccents, (QList<std::uint32_t> {0xFF000004, 0xFF000002, 0xFF000001}));
    // Picking the preset 0xFF6750A4 sets the accent but leaves the recent list as it was.
    state.pickCustomAccent(0xFF6750A4);
    EXPECT_EQ(state.tilingAccent, 0xFF6750A4u);
    EXPECT_EQ(state.recentAccents, (QList<std::uint32_t> {0xFF000004, 0xFF000002, 0xFF000001}));
}

TEST(AccentColors, HexEntryRules)
{
    // The rows accept exactly six hex digits in either case, with one optional leading '#' and
    // surrounding whitespace trimmed, and alpha is always set to 0xFF. Five, seven or eight
    // digits, a doubled '#', a space after '#', a non-hex digit and empty text all give nullopt.
    const struct {
        const char *text;
        std::optional<std::uint32_t> colour;
    } rows[] = {
        {"6750A4", 0xFF6750A4},
        {"abc123", 0xFFABC123},
        {"#ABC123", 0xFFABC123},
        {"  #abc123\t", 0xFFABC123},
        {"000000", 0xFF000000},
        {"abc12", std::nullopt},
        {"ABC1234", std::nullopt},
        {"FFABC123", std::nullopt},
        {"##abc123", std::nullopt},
        {"# abc123", std::nullopt},
        {"abc12g", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(parseHexColor(QString::fromLatin1(row.text)), row.colour) << row.text;
    // hexDigits drops the alpha byte and writes six zero-padded upper-case digits: 0xFF0A0B0C
    // gives 0A0B0C.
    EXPECT_EQ(hexDigits(0xFF0A0B0C), QStringLiteral("0A0B0C"));
}

TEST(AccentColors, CheckMarkIsBlackOnLightColours)
{
    // needsDarkMark is true for light fills such as white, yellow and light blue, and false for
    // black, dark blue and 0xFF6750A4.
    EXPECT_TRUE(needsDarkMark(0xFFFFFFFF));
    EXPECT_TRUE(needsDarkMark(0xFFFDD835)); // yellow
    EXPECT_TRUE(needsDarkMark(0xFF03A9F4)); // light blue
    EXPECT_FALSE(needsDarkMark(0xFF000000));
    EXPECT_FALSE(needsDarkMark(0xFF1565C0));
    EXPECT_FALSE(needsDarkMark(0xFF6750A4));
}
