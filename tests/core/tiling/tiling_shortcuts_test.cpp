/*
 * Tests TilingShortcuts and TilingBinding. A binding is a logical key plus alt, control, shift and
 * meta flags. The shortcut map holds four move chords, window-action and navigation chords, a key
 * per tool command pressed after a shared tool modifier, and optional per-command override chords.
 * Helpers build bindings from a short modifier string and produce the JSON a stored file would
 * hold. The cases cover the defaults and their JSON form, the rules for general and toolbar
 * chords, signatures and labels, reading single bindings, the order in which fromJson repairs a
 * damaged map, prefix chords and conflict queries, localized key names, and turning a key press
 * into a binding.
 */
#include "core/tiling/command_table.h"
#include "core/tiling/tiling_shortcuts.h"

#include <gtest/gtest.h>

#include <functional>

using namespace corvane;
namespace logical = corvane::keys::logical;
namespace physical = corvane::keys::physical;
using json = nlohmann::json;

namespace {

TilingBinding chord(keys::LogicalKey key, const char *modifiers)
{
    // Each modifier letter may appear anywhere in the string: a = alt, c = control, s = shift, m =
    // meta. For example, "cs" gives Ctrl + Shift, and "sac" is the same chord as "acs".
    const std::string held(modifiers);
    return TilingBinding {key, held.find('a') != std::string::npos, held.find('c') != std::string::npos,
        held.find('s') != std::string::npos, held.find('m') != std::string::npos};
}

json bindingJson(keys::LogicalKey key, const char *modifiers)
{
    // Going through dump and parse gives the exact JSON value a file read back would contain.
    return json::parse(chord(key, modifiers).toJson().dump());
}

json defaultJson()
{
    // Every repair case starts from this written default map and changes only the parts it tests.
    return json::parse(TilingShortcuts::defaults().toJson().dump());
}

std::uint32_t hid(keys::PhysicalKey key)
{
    // Tool keys and the tool modifier are stored as these usage numbers, not as binding objects.
    return keys::usage(key);
}

} // namespace

TEST(TilingShortcuts, DefaultsAndTheirJsonForm)
{
    const TilingShortcuts shortcuts;
    // A default-constructed map equals defaults(), so the repair cases can use TilingShortcuts as
    // the expected default.
    EXPECT_EQ(shortcuts, TilingShortcuts::defaults());
    EXPECT_EQ(shortcuts.move.value("up").label(), QStringLiteral("Alt + ↑"));
    EXPECT_EQ(shortcuts.navigation.value("next").label(), QStringLiteral("Ctrl + PAGE DOWN"));
    EXPECT_EQ(shortcuts.windowActions.value("actions").label(), QStringLiteral("Ctrl + Shift + SPACE"));

    QString letters;
    // The tool keys are collected in commandNames order. The optional character is dereferenced,
    // so each default tool key must map to a character.
    for (const QString &name : TilingShortcuts::commandNames())
        letters += QChar::fromLatin1(*keys::toolKeyCharacter(shortcuts.tools.value(name)));
    EXPECT_EQ(letters, QStringLiteral("SWAEONCQBIHGDTVLJKZ12YRXUPFM"));

    const std::string text = shortcuts.toJson().dump();
    const auto binding = [](const char *key, bool alt, bool control, bool shift) {
        return std::string(R"({"key":)") + key + R"(,"alt":)" + (alt ? "true" : "false") + R"(,"control":)"
            + (control ? "true" : "false") + R"(,"shift":)" + (shift ? "true" : "false") + R"(,"meta":false})";
    };
    // Only the start of the text is compared: the modifier, the empty overrides, the move chords
    // in left-up-down-right order, both families and the first two tool entries. Each binding
    // object lists key, alt, control, shift and meta in that order.
    const std::string expected = std::string(R"({"toolModifier":458982,"toolOverrides":{},)") + R"("left":)"
        + binding("4294968066", true, false, false) + R"(,"up":)" + binding("4294968068", true, false, false)
        + R"(,"down":)" + binding("4294968065", true, false, false) + R"(,"right":)"
        + binding("4294968067", true, false, false) + R"(,"windowActions":{"duplicate":)"
        + binding("100", false, true, true) + R"(,"newGroup":)" + binding("110", false, true, true) + R"(,"maximize":)"
        + binding("102", false, true, true) + R"(,"actions":)" + binding("32", false, true, true)
        + R"(},"navigation":{"previous":)" + binding("4294968072", false, true, false) + R"(,"next":)"
        + binding("4294968071", false, true, false) + R"(},"tools":{"settings":458774,"close":458778,)";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // Reading the written text back gives an equal map.
    EXPECT_EQ(TilingShortcuts::fromJson(json::parse(text)), shortcuts);
}

TEST(TilingShortcuts, BindingRules)
{
    struct Case {
        TilingBinding binding;
        bool usable;
        bool toolbarUsable;
    };
    // usable is the general rule and toolbarUsable the rule for a tool override, which also
    // accepts some lone keys. F5, Print Screen, a numpad digit and Numpad Enter pass alone on the
    // toolbar only. Ctrl + O, Ctrl + Alt + Q, Shift + D, Alt + F4, Alt + Tab and modifier keys
    // fail both, while Ctrl + Shift + O, Alt + R, Ctrl + Alt + F4 and Meta + Left pass both.
    const Case cases[] = {
        {chord(logical::letter('d'), "cs"), true, true},
        {chord(logical::letter('o'), "cs"), true, true},
        {chord(logical::letter('o'), "c"), false, false},
        {chord(logical::letter('w'), "m"), false, false},
        {chord(logical::Enter, "c"), false, false},
        {chord(logical::letter('q'), "ca"), false, false},
        {chord(logical::letter('r'), "a"), true, true},
        {chord(logical::letter('d'), "s"), false, false},
        {chord(logical::letter('d'), ""), false, false},
        {chord(logical::function(4), "a"), false, false},
        {chord(logical::function(4), "ac"), true, true},
        {chord(logical::Tab, "a"), false, false},
        {chord(logical::Escape, "c"), false, false},
        {chord(logical::Escape, ""), false, false},
        {chord(logical::AltLeft, "c"), false, false},
        {chord(logical::ShiftRight, "a"), false, false},
        {chord(logical::function(5), ""), false, true},
        {chord(logical::function(5), "s"), false, false},
        {chord(logical::PrintScreen, ""), false, true},
        {chord(logical::numpadDigit(5), ""), false, true},
        {chord(logical::NumpadEnter, ""), false, true},
        {chord(logical::NumpadEqual, ""), false, false},
        {chord(logical::ArrowLeft, "m"), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.binding.label().toStdString());
        EXPECT_EQ(c.binding.usable(), c.usable);
        EXPECT_EQ(c.binding.toolbarUsable(), c.toolbarUsable);
    }
}

TEST(TilingShortcuts, SignaturesAndLabels)
{
    // A signature is the key number followed by the alt, control, shift and meta flags, separated
    // by colons. Two chords with the same signature collide.
    EXPECT_EQ(chord(logical::ArrowLeft, "c").signature(), QStringLiteral("4294968066:false:true:false:false"));
    EXPECT_EQ(chord(logical::letter('d'), "acsm").signature(), QStringLiteral("100:true:true:true:true"));

    struct Case {
        TilingBinding binding;
        const char *label;
    };
    // Labels list modifiers in the order Ctrl, Alt, Shift, Meta, whatever order the chord string
    // uses. A key value with no name shows as "?".
    const Case cases[] = {
        {chord(logical::ArrowUp, "a"), "Alt + ↑"},
        {chord(logical::letter('d'), "sac"), "Ctrl + Alt + Shift + D"},
        {chord(logical::function(5), "m"), "Meta + F5"},
        {chord(logical::PageUp, "c"), "Ctrl + PAGE UP"},
        {chord(logical::numpadDigit(7), ""), "NUM 7"},
        {chord(keys::LogicalKey {'['}, "c"), "Ctrl + ["},
        {chord(keys::LogicalKey {0x41}, "c"), "Ctrl + ?"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.binding.label(), QString::fromUtf8(c.label));
}

TEST(TilingShortcuts, BindingReading)
{
    struct Case {
        const char *stored;
        std::optional<TilingBinding> expected;
    };
    // The key must be a non-negative integer naming a known key, so a float, a string, a negative,
    // an unknown number or a missing key gives no binding. A flag counts only as JSON true: 1 and
    // "true" read as false, and a missing flag is false.
    const Case cases[] = {
        {R"({"key":100,"alt":true,"control":false,"shift":false,"meta":false})", chord(logical::letter('d'), "a")},
        {R"({"key":100,"alt":1,"control":"true","shift":true})", chord(logical::letter('d'), "s")},
        {R"({"key":4294968840})", chord(logical::PrintScreen, "")},
        {R"({"key":68,"alt":true})", std::nullopt},
        {R"({"key":100.0,"alt":true})", std::nullopt},
        {R"({"key":-100,"alt":true})", std::nullopt},
        {R"({"key":"100","alt":true})", std::nullopt},
        {R"({"key":4294969999,"alt":true})", std::nullopt},
        {R"({"alt":true})", std::nullopt},
        {R"([100])", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TilingBinding::fromJson(json::parse(c.stored)), c.expected) << c.stored;
}

// Each case changes a written default map and says how the map read back
// differs from the defaults.
TEST(TilingShortcuts, ReadingRepairsInOrder)
{
    struct Case {
        const char *name;
        std::function<void(json &)> store;
        std::function<void(TilingShortcuts &)> expect;
    };
    const auto letter = [](char c) { return physical::letter(c); };
    const auto customFamilies = [](json &stored) {
        stored["navigation"]["next"] = bindingJson(logical::ArrowDown, "c");
        stored["windowActions"]["duplicate"] = bindingJson(logical::letter('d'), "ac");
    };
    const auto expectCustomFamilies = [](TilingShortcuts &s) {
        s.navigation["next"] = chord(logical::ArrowDown, "c");
        s.windowActions["duplicate"] = chord(logical::letter('d'), "ac");
    };
    // A bad move chord (repeated, missing or unusable) resets the whole map, custom families
    // included. Navigation and window actions each fall back to their own defaults when a chord
    // collides with an earlier family or with another chord of the same family. Tool keys,
    // modifier and overrides form one scheme that resets as a unit.
    const Case cases[] = {
        {"not an object", [](json &stored) { stored = json::array(); }, [](TilingShortcuts &) {}},
        {"a repeated move chord resets everything",
            [&](json &stored) {
                customFamilies(stored);
                stored["up"] = stored["left"];
            },
            [](TilingShortcuts &) {}},
        {"a missing move chord resets everything",
            [&](json &stored) {
                customFamilies(stored);
                stored.erase("right");
            },
            [](TilingShortcuts &) {}},
        {"an unusable move chord resets everything",
            [](json &stored) { stored["left"] = bindingJson(logical::ArrowLeft, "s"); }, [](TilingShortcuts &) {}},
        {"custom chords are read", customFamilies, expectCustomFamilies},
        {"navigation on a move chord keeps the default navigation",
            [](json &stored) {
                stored["navigation"]["previous"] = bindingJson(logical::ArrowUp, "c");
                stored["navigation"]["next"] = stored["left"];
            },
            [](TilingShortcuts &) {}},
        {"both navigation chords the same keeps the default",
            [](json &stored) {
                stored["navigation"]["previous"] = bindingJson(logical::ArrowUp, "c");
                stored["navigation"]["next"] = bindingJson(logical::ArrowUp, "c");
            },
            [](TilingShortcuts &) {}},
        {"a window action on a navigation chord keeps the default actions",
            [](json &stored) {
                stored["windowActions"]["newGroup"] = bindingJson(logical::letter('g'), "cs");
                stored["windowActions"]["maximize"] = stored["navigation"]["next"];
            },
            [](TilingShortcuts &) {}},
        {"tools of an older file get the later names",
            [](json &stored) {
                for (const char *name : {"close", "windowMenu", "errorLog", "notes", "photo", "conflicts"})
                    stored["tools"].erase(name);
            },
            [](TilingShortcuts &) {}},
        {"later names take the first free letters when theirs are taken",
            [&](json &stored) {
                // Settings takes W, and the erased later names are filled from free letters. Those
                // letters are what the expectation lists for close, windowMenu, errorLog, notes
                // and photo. The null "conflicts" entry ends with its default key, as the
                // expectation leaves it unchanged.
                for (const char *name : {"close", "windowMenu", "errorLog", "notes", "photo"})
                    stored["tools"].erase(name);
                stored["tools"]["conflicts"] = nullptr;
                stored["tools"]["settings"] = hid(letter('w'));
            },
            [&](TilingShortcuts &s) {
                s.tools["settings"] = letter('w');
                s.tools["close"] = letter('a');
                s.tools["windowMenu"] = letter('e');
                s.tools["errorLog"] = letter('j');
                s.tools["notes"] = letter('k');
                s.tools["photo"] = letter('s');
            }},
        {"a digit of the digit row is a tool key",
            [](json &stored) {
                stored["tools"]["diff"] = hid(physical::digit(7));
                stored["tools"]["blame"] = hid(physical::digit(0));
            },
            [](TilingShortcuts &s) {
                s.tools["diff"] = physical::digit(7);
                s.tools["blame"] = physical::digit(0);
            }},
        {"a later name whose digit is taken gets the first free key",
            [](json &stored) {
                // diff takes the digit blame would otherwise get, so blame falls to the first free
                // key, here the D that diff left.
                stored["tools"].erase("blame");
                stored["tools"]["diff"] = hid(physical::digit(1));
            },
            [](TilingShortcuts &s) {
                s.tools["diff"] = physical::digit(1);
                s.tools["blame"] = physical::letter('d');
            }},
        {"a key outside the letters and digits resets the tool scheme only",
            [&](json &stored) {
                // The numpad key invalidates the tool scheme, so the tool modifier and the
                // override reset with it. The custom navigation and window-action chords survive.
                customFamilies(stored);
                stored["tools"]["diff"] = hid(physical::numpadDigit(1));
                stored["toolModifier"] = hid(physical::AltLeft);
                stored["toolOverrides"]["settings"] = bindingJson(logical::function(5), "");
            },
            expectCustomFamilies},
        {"a missing letter for a required name resets the tool scheme",
            [](json &stored) {
                stored["tools"].erase("diff");
                stored["toolModifier"] = hid(physical::AltLeft);
            },
            [](TilingShortcuts &) {}},
        {"two names on one letter reset the tool scheme",
            [](json &stored) {
                stored["tools"]["stash"] = hid(physical::letter('d'));
                stored["toolModifier"] = hid(physical::AltLeft);
            },
            [](TilingShortcuts &) {}},
        {"two names on one letter are fine when one has an override",
            [](json &stored) {
                stored["tools"]["stash"] = hid(physical::letter('d'));
                stored["toolOverrides"]["stash"] = bindingJson(logical::function(5), "");
            },
            [](TilingShortcuts &s) {
                s.tools["stash"] = physical::letter('d');
                s.toolOverrides["stash"] = chord(logical::function(5), "");
            }},
        {"a shared letter whose override is dropped restores the default letters",
            [](json &stored) {
                stored["tools"]["stash"] = hid(physical::letter('d'));
                // Shift + F5 fails toolbarUsable, so stash's override is dropped. stash and diff
                // then share D with no override, and the letters reset, but the Left Ctrl modifier
                // stays.
                stored["toolModifier"] = hid(physical::ControlLeft);
                stored["toolOverrides"]["stash"] = bindingJson(logical::function(5), "s");
            },
            [](TilingShortcuts &s) { s.toolModifier = physical::ControlLeft; }},
        {"an override equal to another tool's prefix chord is removed, and so is the shared letter",
            [](json &stored) {
                // Alt + D is the chord diff gets from the default Right Alt prefix, so stash's
                // override is removed. Its shared D then resets the letters as well.
                stored["tools"]["stash"] = hid(physical::letter('d'));
                stored["toolOverrides"]["stash"] = bindingJson(logical::letter('d'), "a");
            },
            [](TilingShortcuts &) {}},
        {"an override equal to Right Alt + D is removed",
            [](json &stored) { stored["toolOverrides"]["settings"] = bindingJson(logical::letter('d'), "a"); },
            [](TilingShortcuts &) {}},
        {"removing an override can expose the next clash",
            [](json &stored) {
                // When fetch's override is removed, its own letter chord counts again. The
                // settings override then collides with it and goes too. The F9 override for push
                // stays.
                stored["toolOverrides"]["fetch"] = bindingJson(logical::letter('d'), "a");
                stored["toolOverrides"]["settings"] = bindingJson(logical::letter('f'), "a");
                stored["toolOverrides"]["push"] = bindingJson(logical::function(9), "");
            },
            [](TilingShortcuts &s) { s.toolOverrides["push"] = chord(logical::function(9), ""); }},
        {"an override equal to the modifier pressed alone is removed",
            [](json &stored) {
                // With Print Screen as the modifier, an override of Print Screen alone would equal
                // pressing the prefix by itself.
                stored["toolModifier"] = hid(physical::PrintScreen);
                stored["toolOverrides"]["diff"] = bindingJson(logical::PrintScreen, "");
                stored["toolOverrides"]["tags"] = bindingJson(logical::numpadDigit(3), "");
            },
            [](TilingShortcuts &s) {
                s.toolModifier = physical::PrintScreen;
                s.toolOverrides["tags"] = chord(logical::numpadDigit(3), "");
            }},
        {"overrides that clash with chords, the canvas pan or each other are skipped",
            [](json &stored) {
                // settings copies a move chord and close copies a window action, and the name says
                // Ctrl + Right belongs to the canvas pan. init and clone share F2, and only init
                // keeps it. Shift + F3 fails the toolbar rule, and "unknown" isn't a command. So
                // only init's override survives.
                stored["toolOverrides"]["settings"] = stored["left"];
                stored["toolOverrides"]["close"] = stored["windowActions"]["maximize"];
                stored["toolOverrides"]["open"] = bindingJson(logical::ArrowRight, "c");
                stored["toolOverrides"]["init"] = bindingJson(logical::function(2), "");
                stored["toolOverrides"]["clone"] = bindingJson(logical::function(2), "");
                stored["toolOverrides"]["search"] = bindingJson(logical::function(3), "s");
                stored["toolOverrides"]["unknown"] = bindingJson(logical::function(4), "");
            },
            [](TilingShortcuts &s) { s.toolOverrides["init"] = chord(logical::function(2), ""); }},
        {"tool modifiers outside the allowed keys fall back to Right Alt",
            [](json &stored) { stored["toolModifier"] = hid(physical::letter('d')); }, [](TilingShortcuts &) {}},
        {"an allowed tool modifier is kept",
            [](json &stored) { stored["toolModifier"] = hid(physical::numpadDigit(0)); },
            [](TilingShortcuts &s) { s.toolModifier = physical::numpadDigit(0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        json stored = defaultJson();
        c.store(stored);
        TilingShortcuts expected;
        c.expect(expected);
        const TilingShortcuts read = TilingShortcuts::fromJson(stored);
        EXPECT_EQ(read.toJson().dump(), expected.toJson().dump());
        EXPECT_EQ(read, expected);
    }
}

TEST(TilingShortcuts, ToolLabels)
{
    // Without an override, the label joins the modifier's name and the command's key. An override
    // replaces the whole label with its own chord.
    TilingShortcuts shortcuts;
    EXPECT_EQ(shortcuts.toolLabel("diff"), QStringLiteral("Right Alt + D"));
    shortcuts.toolModifier = physical::ControlLeft;
    EXPECT_EQ(shortcuts.toolLabel("diff"), QStringLiteral("Left Ctrl + D"));
    shortcuts.toolModifier = physical::AltLeft;
    EXPECT_EQ(shortcuts.toolLabel("close"), QStringLiteral("Left Alt + W"));
    shortcuts.toolOverrides["diff"] = chord(logical::function(5), "");
    EXPECT_EQ(shortcuts.toolLabel("diff"), QStringLiteral("F5"));
}

TEST(TilingShortcuts, PrefixChords)
{
    struct Case {
        keys::PhysicalKey modifier;
        keys::PhysicalKey letter;
        std::optional<TilingBinding> expected;
    };
    // Left and right variants of a modifier give the same chord flag. Caps Lock and Shift can't
    // form a prefix chord. Digit-row digits form chords but numpad digits don't.
    const Case cases[] = {
        {physical::AltRight, physical::letter('d'), chord(logical::letter('d'), "a")},
        {physical::AltLeft, physical::letter('a'), chord(logical::letter('a'), "a")},
        {physical::ControlRight, physical::letter('z'), chord(logical::letter('z'), "c")},
        {physical::MetaLeft, physical::letter('m'), chord(logical::letter('m'), "m")},
        {physical::CapsLock, physical::letter('d'), std::nullopt},
        {physical::ShiftLeft, physical::letter('d'), std::nullopt},
        // Digits of the digit row are keys of the scheme too.
        {physical::AltRight, physical::digit(1), chord(logical::digit(1), "a")},
        {physical::AltRight, physical::numpadDigit(1), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TilingShortcuts::prefixBinding(c.modifier, c.letter), c.expected) << keys::usage(c.modifier);

    struct Alone {
        keys::PhysicalKey modifier;
        std::optional<QString> signature;
    };
    // The signatures are what pressing each modifier by itself produces. The last key has none.
    const Alone alone[] = {
        {physical::AltRight, QStringLiteral("8589934853:false:false:false:false")},
        {physical::numpadDigit(5), QStringLiteral("8589935157:false:false:false:false")},
        {physical::PrintScreen, QStringLiteral("4294968840:false:false:false:false")},
        {physical::CapsLock, QStringLiteral("4294967556:false:false:false:false")},
        {physical::function(13), QStringLiteral("4294969357:false:false:false:false")},
        {keys::PhysicalKey {0x70064}, std::nullopt},
    };
    for (const Alone &c : alone)
        EXPECT_EQ(TilingShortcuts::prefixSignature(c.modifier), c.signature) << keys::usage(c.modifier);
}

TEST(TilingShortcuts, ConflictQueries)
{
    TilingShortcuts shortcuts;
    shortcuts.toolOverrides["push"] = chord(logical::function(9), "");

    // The prefix alone and every other command's chord.
    const QStringList taken = shortcuts.toolbarSignatures("diff");
    // The list has one entry per command: the prefix alone first, then the chord of every command
    // except diff itself. So diff's own Alt + D is absent.
    EXPECT_EQ(taken.size(), commandTable().size());
    EXPECT_EQ(taken.first(), *TilingShortcuts::prefixSignature(physical::AltRight));
    EXPECT_TRUE(taken.contains(chord(logical::letter('s'), "a").signature()));
    EXPECT_TRUE(taken.contains(chord(logical::function(9), "").signature()));
    EXPECT_FALSE(taken.contains(chord(logical::letter('p'), "a").signature()));
    EXPECT_FALSE(taken.contains(chord(logical::letter('d'), "a").signature()));

    // A modifier whose letter chords or lone press would collide is refused.
    EXPECT_TRUE(shortcuts.canUsePrefix(physical::AltLeft));
    EXPECT_TRUE(shortcuts.canUsePrefix(physical::ControlLeft));
    shortcuts.windowActions["duplicate"] = chord(logical::letter('s'), "c");
    // Ctrl + S is now duplicate's chord, so Left Ctrl as prefix would clash with settings' letter
    // chord.
    EXPECT_FALSE(shortcuts.canUsePrefix(physical::ControlLeft));
    EXPECT_TRUE(shortcuts.canUsePrefix(physical::MetaRight));
    // Its own letter is free once a command has an override.
    shortcuts.toolOverrides["settings"] = chord(logical::letter('s'), "m");
    EXPECT_TRUE(shortcuts.canUsePrefix(physical::MetaRight));
    shortcuts.toolOverrides["diff"] = chord(logical::letter('h'), "m"); // history is Meta + H then
    EXPECT_FALSE(shortcuts.canUsePrefix(physical::MetaRight));
    EXPECT_FALSE(shortcuts.canUsePrefix(physical::function(9))); // F9 alone is push's override
    EXPECT_TRUE(shortcuts.canUsePrefix(physical::function(13)));
}

TEST(TilingShortcuts, ToolKeys)
{
    // The sizes pin the lists: 30 keys may be picked as the tool modifier, and 16 of them are
    // numpad keys.
    EXPECT_EQ(TilingToolKeys::toolModifiers().size(), 30);
    // Every key a user may pick as the prefix is named as people say it, in
    // the language of the dialog; a raw usage number means nothing to them.
    const struct {
        keys::PhysicalKey key;
        const char *russian;
        const char *ukrainian;
        const char *english;
    } names[] = {
        {physical::AltRight, "Правый Alt", "Правий Alt", "Right Alt"},
        {physical::AltLeft, "Левый Alt", "Лівий Alt", "Left Alt"},
        {physical::ControlLeft, "Левый Ctrl", "Лівий Ctrl", "Left Ctrl"},
        {physical::MetaRight, "Правый Meta", "Правий Meta", "Right Meta"},
        {physical::PrintScreen, "Print Screen", "Print Screen", "Print Screen"},
        {physical::CapsLock, "Caps Lock", "Caps Lock", "Caps Lock"},
        {physical::function(13), "F13", "F13", "F13"},
        {physical::function(24), "F24", "F24", "F24"},
        {physical::numpadDigit(0), "Num 0", "Num 0", "Num 0"},
        {physical::numpadDigit(9), "Num 9", "Num 9", "Num 9"},
    };
    for (const auto &row : names) {
        EXPECT_EQ(TilingToolKeys::keyName(row.key, Language::Russian), QString::fromUtf8(row.russian));
        EXPECT_EQ(TilingToolKeys::keyName(row.key, Language::Ukrainian), QString::fromUtf8(row.ukrainian));
        EXPECT_EQ(TilingToolKeys::keyName(row.key, Language::English), QString::fromUtf8(row.english));
    }
    // No pickable modifier falls back to the generic "Key " label form.
    for (const keys::PhysicalKey key : TilingToolKeys::toolModifiers())
        EXPECT_FALSE(TilingToolKeys::keyLabel(key).startsWith(QStringLiteral("Key "))) << keys::usage(key);

    // A command's keys as menus and tooltips show them, in their language.
    const TilingShortcuts shortcuts;
    EXPECT_EQ(shortcuts.toolLabel(QStringLiteral("settings"), Language::Russian), QStringLiteral("Правый Alt + S"));
    EXPECT_EQ(shortcuts.toolLabel(QStringLiteral("settings"), Language::Ukrainian), QStringLiteral("Правий Alt + S"));
    EXPECT_EQ(TilingToolKeys::numpadKeys().size(), 16);
}

TEST(TilingShortcuts, CustomMapSurvivesWritingAndReading)
{
    TilingShortcuts shortcuts;
    shortcuts.toolModifier = physical::CapsLock;
    shortcuts.move["left"] = chord(logical::letter('h'), "m");
    shortcuts.navigation["previous"] = chord(logical::Tab, "cs");
    shortcuts.windowActions["maximize"] = chord(logical::NumpadAdd, "c");
    // Two commands trade their letters; a third shares one under its own
    // override.
    shortcuts.tools["diff"] = physical::letter('m');
    shortcuts.tools["cancel"] = physical::letter('d');
    shortcuts.tools["stash"] = physical::letter('m');
    shortcuts.toolOverrides["stash"] = chord(logical::numpadDigit(9), "");
    shortcuts.toolOverrides["fetch"] = chord(logical::letter('f'), "acsm");
    EXPECT_EQ(TilingShortcuts::fromJson(json::parse(shortcuts.toJson().dump())), shortcuts);
}

TEST(TilingShortcuts, BindingFromKeyPress)
{
    // Each press gives Qt's key code, its modifiers and a native scan code.
    const auto press = [](int qtKey, Qt::KeyboardModifiers modifiers, std::uint32_t scanCode) {
        return TilingBinding::fromKeyInput(keys::keyInput(qtKey, modifiers, scanCode));
    };
    EXPECT_EQ(press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, 40), chord(logical::letter('d'), "cs"));
    // The Cyrillic letter under D with Ctrl+Alt is still Ctrl+Alt+D.
    EXPECT_EQ(press(0x0412, Qt::ControlModifier | Qt::AltModifier, 40), chord(logical::letter('d'), "ca"));
    // The keypad modifier turns digit 5 into the numpad digit, not the digit-row one.
    EXPECT_EQ(press(Qt::Key_5, Qt::KeypadModifier, 84), chord(logical::numpadDigit(5), ""));
    EXPECT_EQ(press(Qt::Key_Left, Qt::MetaModifier, 113), chord(logical::ArrowLeft, "m"));
    // This key value with no scan code gives no binding.
    EXPECT_EQ(press(0x20ac, Qt::AltModifier, 0), std::nullopt);
}
