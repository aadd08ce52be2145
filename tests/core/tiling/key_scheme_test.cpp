/*
 * Fixes the key model that turns Qt key events into logical keys, meaning what a key stands for,
 * and physical keys, meaning where it sits. The first test pins the numbers that settings files
 * hold. The two event tests feed keyInput a Qt key, modifiers and an XKB scan code, and check
 * which key comes out. The round-trip test scans whole id ranges, so any key the model accepts
 * must be reachable from an event and must map back; the last test checks key classes and labels.
 */
#include "core/tiling/key_scheme.h"

#include <gtest/gtest.h>

using namespace corvane::keys;

namespace {

// XKB keycodes of a PC keyboard used below.
constexpr std::uint32_t ScanD = 40;
constexpr std::uint32_t ScanQ = 24;
constexpr std::uint32_t ScanDigit1 = 10;
constexpr std::uint32_t ScanSemicolon = 47;
constexpr std::uint32_t ScanNumpad5 = 84;
constexpr std::uint32_t ScanNumpad4 = 83;
constexpr std::uint32_t ScanNumpadDecimal = 91;

} // namespace

// Settings files hold these numbers; they must never change.
TEST(KeyScheme, StoredNumbers)
{
    // Printable keys keep their character code, with letters folded to lower case, so 'Z' gives
    // 122. The rest sit above 2^32, e.g. Tab at 0x100000009. ArrowLeft is written in decimal:
    // 4294968066 is 0x100000302, between ArrowDown and ArrowUp.
    const std::pair<LogicalKey, std::uint64_t> logicalIds[] = {
        {logical::Space, 32},
        {logical::digit(0), 48},
        {logical::digit(9), 57},
        {logical::letter('a'), 97},
        {logical::letter('Z'), 122},
        {logical::Tab, 0x100000009},
        {logical::Escape, 0x10000001B},
        {logical::ArrowDown, 0x100000301},
        {logical::ArrowLeft, 4294968066},
        {logical::ArrowRight, 4294968067},
        {logical::ArrowUp, 0x100000304},
        {logical::PrintScreen, 0x100000608},
        {logical::function(1), 0x100000801},
        {logical::function(4), 0x100000804},
        {logical::function(24), 0x100000818},
    };
    for (const auto &[key, expected] : logicalIds) {
        EXPECT_EQ(id(key), expected);
        EXPECT_TRUE(isKnownLogicalKey(expected)) << expected;
    }
    // Physical keys are stored as usage numbers. The letters a to z run consecutively from 458756,
    // and digits run 1 to 9 then 0, as numpad digits do. F13 does not follow F12: the values go
    // from 0x70045 to 0x70068.
    const std::pair<PhysicalKey, std::uint32_t> usages[] = {
        {physical::letter('a'), 458756},
        {physical::letter('z'), 458756 + 25},
        {physical::ControlLeft, 0x700E0},
        {physical::AltLeft, 458978},
        {physical::MetaLeft, 458979},
        {physical::ControlRight, 458980},
        {physical::AltRight, 458982},
        {physical::MetaRight, 458983},
        {physical::digit(1), 0x7001e},
        {physical::digit(0), 0x70027},
        {physical::function(12), 0x70045},
        {physical::function(13), 0x70068},
        {physical::function(24), 0x70073},
        {physical::numpadDigit(1), 0x70059},
        {physical::numpadDigit(0), 0x70062},
    };
    for (const auto &[key, expected] : usages)
        EXPECT_EQ(usage(key), expected);

    // Zero, the upper-case A and Z codes, 0x7f, the Cyrillic code 0x412, the bare 2^32 and one
    // past F24 (0x100000819) are all rejected.
    for (std::uint64_t unknown : {0ull, 65ull, 90ull, 0x7full, 0x412ull, 0x100000000ull, 0x100000819ull})
        EXPECT_FALSE(isKnownLogicalKey(unknown)) << unknown;
}

TEST(KeyScheme, KeyEventsToLogicalKeys)
{
    struct Case {
        const char *name;
        KeyInput input;
        std::optional<LogicalKey> expected;
    };
    // Builds a KeyInput from a Qt key, a scan code and optional modifiers. A scan code of 0 models
    // an event that carries none.
    const auto event = [](int qtKey, std::uint32_t scan, Qt::KeyboardModifiers modifiers = {}) {
        return keyInput(qtKey, modifiers, scan);
    };
    // A non-ASCII character gives way to the letter at its place, but only when a scan code is
    // present: Cyrillic under D gives d, and the umlaut under the semicolon key gives ;. An ASCII
    // symbol from the layout is kept, as the apostrophe under Q shows. On the digit row the digit
    // wins over ! or &. The keypad flag or a numpad scan code picks numpad keys, and Num Lock off
    // gives Clear or arrows. Scan codes tell left modifiers from right ones, and Backtab and
    // SysReq fold into Tab and PrintScreen.
    const Case cases[] = {
        {"latin letter", event(Qt::Key_D, ScanD), logical::letter('d')},
        {"shifted latin letter", event(Qt::Key_D, ScanD, Qt::ShiftModifier), logical::letter('d')},
        {"cyrillic letter under D", event(0x0412, ScanD), logical::letter('d')},
        {"cyrillic letter under Q", event(0x0419, ScanQ), logical::letter('q')},
        {"cyrillic letter without scan code", event(0x0412, 0), std::nullopt},
        {"layout putting an apostrophe under Q", event(Qt::Key_Apostrophe, ScanQ), LogicalKey {'\''}},
        {"umlaut under the semicolon key", event(0x00d6, ScanSemicolon), LogicalKey {';'}},
        {"shift+1 is still 1", event(Qt::Key_Exclam, ScanDigit1, Qt::ShiftModifier), logical::digit(1)},
        {"ampersand on the digit row is 1", event(Qt::Key_Ampersand, ScanDigit1), logical::digit(1)},
        {"exclamation on its own key", event(Qt::Key_Exclam, 0), LogicalKey {'!'}},
        {"main row 5", event(Qt::Key_5, 14), logical::digit(5)},
        {"numpad 5, Num Lock on", event(Qt::Key_5, ScanNumpad5, Qt::KeypadModifier), logical::numpadDigit(5)},
        {"numpad 5, Num Lock off", event(Qt::Key_Clear, ScanNumpad5, Qt::KeypadModifier), logical::Clear},
        {"numpad 4, Num Lock off", event(Qt::Key_Left, ScanNumpad4, Qt::KeypadModifier), logical::ArrowLeft},
        {"numpad decimal giving a comma", event(Qt::Key_Comma, ScanNumpadDecimal, Qt::KeypadModifier),
            logical::NumpadDecimal},
        {"numpad add", event(Qt::Key_Plus, 86, Qt::KeypadModifier), logical::NumpadAdd},
        {"numpad enter without the keypad flag", event(Qt::Key_Enter, 104), logical::NumpadEnter},
        {"main enter", event(Qt::Key_Return, 36), logical::Enter},
        {"shift+tab", event(Qt::Key_Backtab, 23, Qt::ShiftModifier), logical::Tab},
        {"alt+print screen", event(Qt::Key_SysReq, 107, Qt::AltModifier), logical::PrintScreen},
        {"page up", event(Qt::Key_PageUp, 112), logical::PageUp},
        {"F13", event(Qt::Key_F13, 191), logical::function(13)},
        {"left shift", event(Qt::Key_Shift, 50), logical::ShiftLeft},
        {"right shift", event(Qt::Key_Shift, 62), logical::ShiftRight},
        {"left control", event(Qt::Key_Control, 37), logical::ControlLeft},
        {"right control", event(Qt::Key_Control, 105), logical::ControlRight},
        {"left alt", event(Qt::Key_Alt, 64), logical::AltLeft},
        {"right alt on a US layout", event(Qt::Key_Alt, 108), logical::AltRight},
        {"AltGr", event(Qt::Key_AltGr, 108), logical::AltRight},
        {"AltGr from an unknown keycode", event(Qt::Key_AltGr, 92), logical::AltRight},
        {"left meta", event(Qt::Key_Meta, 133), logical::MetaLeft},
        {"right super", event(Qt::Key_Super_R, 134), logical::MetaRight},
        {"right super without scan code", event(Qt::Key_Super_R, 0), logical::MetaRight},
        {"control moved onto Caps Lock", event(Qt::Key_Control, 66), logical::ControlLeft},
        {"euro sign", event(0x20ac, 0), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(logicalKeyFor(c.input), c.expected) << c.name;
}

TEST(KeyScheme, KeyEventsToPhysicalKeys)
{
    struct Case {
        const char *name;
        KeyInput input;
        std::optional<PhysicalKey> expected;
    };
    // Physical lookup trusts the scan code first, so A produced on the Q scan code gives q.
    // Without a scan code it falls back to the Qt key: Control means the left one, AltGr means the
    // right Alt, and a keypad 5 means the numpad digit, which it stays even with Num Lock off.
    const Case cases[] = {
        {"cyrillic letter by scan code", keyInput(0x0412, {}, ScanD), physical::letter('d')},
        {"letter without scan code", keyInput(Qt::Key_D, {}, 0), physical::letter('d')},
        {"scan code wins over the produced letter", keyInput(Qt::Key_A, {}, ScanQ), physical::letter('q')},
        {"right control", keyInput(Qt::Key_Control, Qt::ControlModifier, 105), physical::ControlRight},
        {"control without scan code", keyInput(Qt::Key_Control, {}, 0), physical::ControlLeft},
        {"AltGr without scan code", keyInput(Qt::Key_AltGr, {}, 0), physical::AltRight},
        {"numpad 5 without scan code", keyInput(Qt::Key_5, Qt::KeypadModifier, 0), physical::numpadDigit(5)},
        {"numpad 5 with Num Lock off", keyInput(Qt::Key_Clear, Qt::KeypadModifier, ScanNumpad5),
            physical::numpadDigit(5)},
        {"F13", keyInput(Qt::Key_F13, {}, 191), physical::function(13)},
        {"caps lock", keyInput(Qt::Key_CapsLock, {}, 66), physical::CapsLock},
        {"euro sign", keyInput(0x20ac, {}, 0), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(physicalKeyFor(c.input), c.expected) << c.name;
}

// Every key the model knows can be produced by an event and maps back to
// itself, and every scan code in the table maps back to its key.
TEST(KeyScheme, EveryKnownKeyRoundTrips)
{
    int known = 0;
    // Scans the character range below 0x110 and the first 0x1000 values above both 2^32 and 2^33,
    // counting every id the model accepts.
    const std::pair<std::uint64_t, std::uint64_t> planes[]
        = {{0, 0x110}, {0x100000000, 0x100001000}, {0x200000000, 0x200001000}};
    for (const auto &[first, last] : planes) {
        for (std::uint64_t value = first; value < last; ++value) {
            if (!isKnownLogicalKey(value))
                continue;
            ++known;
            const LogicalKey key {value};
            // Every known key needs a label and a synthetic event that logicalKeyFor maps back to
            // the same key.
            EXPECT_TRUE(printedLabel(key).has_value()) << value;
            const std::optional<KeyInput> input = keyInputFor(key);
            ASSERT_TRUE(input.has_value()) << value;
            EXPECT_EQ(logicalKeyFor(*input), key) << value;
            // An event built with a scan code must also round-trip through the physical table:
            // that code names a key whose own scan code is the same.
            if (input->nativeScanCode != 0) {
                const std::optional<PhysicalKey> place = physicalKeyFromScanCode(input->nativeScanCode);
                ASSERT_TRUE(place.has_value()) << value;
                EXPECT_EQ(scanCodeOf(*place), input->nativeScanCode);
            }
        }
    }
    EXPECT_GT(known, 100);

    // Each numpad place gives the same logical key through both lookups, and that key counts as a
    // numpad key.
    for (const auto &[place, key] : numpadTable()) {
        EXPECT_EQ(numpadLogicalKey(place), key);
        EXPECT_EQ(logicalKeyOfPhysical(place), key);
        EXPECT_TRUE(isNumpadKey(key));
    }
}

TEST(KeyScheme, KeyClasses)
{
    // The eight side-specific modifiers count, while Caps Lock, letters and NumpadEnter do not.
    for (LogicalKey key : {logical::ShiftLeft, logical::ShiftRight, logical::ControlLeft, logical::ControlRight,
             logical::AltLeft, logical::AltRight, logical::MetaLeft, logical::MetaRight})
        EXPECT_TRUE(isModifierKey(key)) << id(key);
    for (LogicalKey key : {logical::CapsLock, logical::letter('a'), logical::NumpadEnter})
        EXPECT_FALSE(isModifierKey(key)) << id(key);
    // NumpadEqual is outside the numpad class, as is the main-row 5. F24 is a function key, but
    // PrintScreen is not.
    EXPECT_FALSE(isNumpadKey(logical::NumpadEqual));
    EXPECT_FALSE(isNumpadKey(logical::digit(5)));
    EXPECT_TRUE(isFunctionKey(logical::function(24)));
    EXPECT_FALSE(isFunctionKey(logical::PrintScreen));
    // Letters are indexed from 0, so m is 12; a digit has no index.
    EXPECT_EQ(letterIndex(physical::letter('m')), 12);
    EXPECT_EQ(letterIndex(physical::digit(1)), std::nullopt);
    EXPECT_EQ(logicalKeyOfPhysical(physical::AltRight), logical::AltRight);
    EXPECT_EQ(logicalKeyOfPhysical(physical::letter('k')), logical::letter('k'));
    EXPECT_EQ(printedLabel(logical::letter('k')), QStringLiteral("K"));
    EXPECT_EQ(printedLabel(logical::Space), QStringLiteral("Space"));
    // 0x41 is an upper-case code the model does not know, so it has no label; known letters print
    // in upper case.
    EXPECT_EQ(printedLabel(LogicalKey {0x41}), std::nullopt);
}
