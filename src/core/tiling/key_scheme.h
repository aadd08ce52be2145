#pragma once

#include <QList>
#include <QString>
#include <qnamespace.h>

#include <cstdint>
#include <optional>
#include <utility>

// The two key models the workspace keyboard map is stored in, and their
// mapping to and from Qt key events.
//
// Logical keys say what a key means. Printable keys are the code point of
// the lower-case character (space 32, digits 48-57, a-z 97-122); the others
// live in planes above 2^32. Physical keys say where a key sits: USB HID
// usages on the keyboard page, stored as 0x70000 + usage. Both numbering
// schemes are what settings files already contain, so the numbers below must
// never change.
namespace corvane::keys {

enum class LogicalKey : std::uint64_t {};
enum class PhysicalKey : std::uint32_t {};

constexpr std::uint64_t id(LogicalKey key)
{
    return static_cast<std::uint64_t>(key);
}
constexpr std::uint32_t usage(PhysicalKey key)
{
    return static_cast<std::uint32_t>(key);
}

namespace logical {
inline constexpr LogicalKey Space {0x20};
inline constexpr LogicalKey Backspace {0x100000008};
inline constexpr LogicalKey Tab {0x100000009};
inline constexpr LogicalKey Enter {0x10000000d};
inline constexpr LogicalKey Escape {0x10000001b};
inline constexpr LogicalKey Delete {0x10000007f};
inline constexpr LogicalKey CapsLock {0x100000104};
inline constexpr LogicalKey NumLock {0x10000010a};
inline constexpr LogicalKey ScrollLock {0x10000010c};
inline constexpr LogicalKey ArrowDown {0x100000301};
inline constexpr LogicalKey ArrowLeft {0x100000302};
inline constexpr LogicalKey ArrowRight {0x100000303};
inline constexpr LogicalKey ArrowUp {0x100000304};
inline constexpr LogicalKey End {0x100000305};
inline constexpr LogicalKey Home {0x100000306};
inline constexpr LogicalKey PageDown {0x100000307};
inline constexpr LogicalKey PageUp {0x100000308};
inline constexpr LogicalKey Clear {0x100000401};
inline constexpr LogicalKey Insert {0x100000407};
inline constexpr LogicalKey ContextMenu {0x100000505};
inline constexpr LogicalKey Pause {0x100000509};
inline constexpr LogicalKey PrintScreen {0x100000608};
inline constexpr LogicalKey ControlLeft {0x200000100};
inline constexpr LogicalKey ControlRight {0x200000101};
inline constexpr LogicalKey ShiftLeft {0x200000102};
inline constexpr LogicalKey ShiftRight {0x200000103};
inline constexpr LogicalKey AltLeft {0x200000104};
inline constexpr LogicalKey AltRight {0x200000105};
inline constexpr LogicalKey MetaLeft {0x200000106};
inline constexpr LogicalKey MetaRight {0x200000107};
inline constexpr LogicalKey NumpadEnter {0x20000020d};
inline constexpr LogicalKey NumpadMultiply {0x20000022a};
inline constexpr LogicalKey NumpadAdd {0x20000022b};
inline constexpr LogicalKey NumpadComma {0x20000022c};
inline constexpr LogicalKey NumpadSubtract {0x20000022d};
inline constexpr LogicalKey NumpadDecimal {0x20000022e};
inline constexpr LogicalKey NumpadDivide {0x20000022f};
inline constexpr LogicalKey NumpadEqual {0x20000023d};

// 'a'..'z' (either case) → the letter's key; other characters are not letters.
constexpr LogicalKey letter(char c)
{
    return LogicalKey {static_cast<std::uint64_t>(c | 0x20)};
}
constexpr LogicalKey digit(int n)
{
    return LogicalKey {static_cast<std::uint64_t>('0' + n)};
}
// F1..F24.
constexpr LogicalKey function(int n)
{
    return LogicalKey {0x100000800 + static_cast<std::uint64_t>(n)};
}
constexpr LogicalKey numpadDigit(int n)
{
    return LogicalKey {0x200000230 + static_cast<std::uint64_t>(n)};
}
} // namespace logical

namespace physical {
inline constexpr PhysicalKey Enter {0x70028};
inline constexpr PhysicalKey Escape {0x70029};
inline constexpr PhysicalKey Space {0x7002c};
inline constexpr PhysicalKey CapsLock {0x70039};
inline constexpr PhysicalKey PrintScreen {0x70046};
inline constexpr PhysicalKey ArrowRight {0x7004f};
inline constexpr PhysicalKey ArrowLeft {0x70050};
inline constexpr PhysicalKey ArrowDown {0x70051};
inline constexpr PhysicalKey ArrowUp {0x70052};
inline constexpr PhysicalKey NumpadDivide {0x70054};
inline constexpr PhysicalKey NumpadMultiply {0x70055};
inline constexpr PhysicalKey NumpadSubtract {0x70056};
inline constexpr PhysicalKey NumpadAdd {0x70057};
inline constexpr PhysicalKey NumpadEnter {0x70058};
inline constexpr PhysicalKey NumpadDecimal {0x70063};
inline constexpr PhysicalKey ControlLeft {0x700e0};
inline constexpr PhysicalKey ShiftLeft {0x700e1};
inline constexpr PhysicalKey AltLeft {0x700e2};
inline constexpr PhysicalKey MetaLeft {0x700e3};
inline constexpr PhysicalKey ControlRight {0x700e4};
inline constexpr PhysicalKey ShiftRight {0x700e5};
inline constexpr PhysicalKey AltRight {0x700e6};
inline constexpr PhysicalKey MetaRight {0x700e7};

// 'a'..'z' (either case).
constexpr PhysicalKey letter(char c)
{
    return PhysicalKey {0x70004 + static_cast<std::uint32_t>((c | 0x20) - 'a')};
}
// Digit row 0..9 (the usages run 1..9 then 0).
constexpr PhysicalKey digit(int n)
{
    return PhysicalKey {n == 0 ? 0x70027u : 0x7001du + static_cast<std::uint32_t>(n)};
}
// F1..F24 (F13 and up do not follow F12 in the usage table).
constexpr PhysicalKey function(int n)
{
    return PhysicalKey {n <= 12 ? 0x70039u + static_cast<std::uint32_t>(n) : 0x7005bu + static_cast<std::uint32_t>(n)};
}
// Numpad 0..9 (the usages run 1..9 then 0).
constexpr PhysicalKey numpadDigit(int n)
{
    return PhysicalKey {n == 0 ? 0x70062u : 0x70058u + static_cast<std::uint32_t>(n)};
}
} // namespace physical

// --- Logical keys ---------------------------------------------------------

// Whether `value` is the id of a key this keyboard model knows; stored ids
// that are not are dropped when reading.
bool isKnownLogicalKey(std::uint64_t value);
// The printed label of a known key ("D", "F5", "Page Up", "←"), none for
// ids the model does not know.
std::optional<QString> printedLabel(LogicalKey key);
// Left or right Alt, Control, Shift or Meta.
bool isModifierKey(LogicalKey key);
bool isFunctionKey(LogicalKey key);
// The sixteen keys of the numpad table: 0-9, add, subtract, multiply,
// divide, decimal point, Enter.
bool isNumpadKey(LogicalKey key);

// --- Physical keys --------------------------------------------------------

// Index 0..25 of a letter key A..Z.
std::optional<int> letterIndex(PhysicalKey key);
// A key of the modifier-and-letter scheme: a letter, or a digit of the
// digit row once the letters run out.
bool isToolKey(PhysicalKey key);
// The character printed on such a key ('A'..'Z', '0'..'9'); none otherwise.
std::optional<char> toolKeyCharacter(PhysicalKey key);
// 'a'..'z' (either case) or '0'..'9' → the key; other characters give none.
std::optional<PhysicalKey> toolKey(char c);
// Every key of the scheme in the order free ones are handed out: A to Z,
// then 1 to 9 and 0.
const QList<PhysicalKey> &toolKeys();
// Numpad physical key → logical key, the sixteen pairs, 0..9 first.
const QList<std::pair<PhysicalKey, LogicalKey>> &numpadTable();
std::optional<LogicalKey> numpadLogicalKey(PhysicalKey key);
// The meaning a physical key has whatever the layout: named keys, numpad,
// modifiers, and the US meaning of letters, digits and punctuation.
std::optional<LogicalKey> logicalKeyOfPhysical(PhysicalKey key);

// --- Qt key events ----------------------------------------------------------

// A key event reduced to what QtCore can express, so that the mapping can
// be driven by tests without a window system.
struct KeyInput {
    int qtKey = 0; // QKeyEvent::key()
    Qt::KeyboardModifiers modifiers; // QKeyEvent::modifiers(), keypad bit included or not
    bool keypad = false; // the event came from the numeric keypad
    std::uint32_t nativeScanCode = 0; // XKB keycode on Linux (evdev code + 8), 0 when unknown

    bool operator==(const KeyInput &) const = default;
};

// Convenience for a QKeyEvent's three values; the keypad flag is taken from
// Qt::KeypadModifier.
KeyInput keyInput(int qtKey, Qt::KeyboardModifiers modifiers, std::uint32_t nativeScanCode);

// XKB keycode → physical key; none for codes outside the table.
std::optional<PhysicalKey> physicalKeyFromScanCode(std::uint32_t scanCode);
// The XKB keycode of a physical key (for building events), none if unknown.
std::optional<std::uint32_t> scanCodeOf(PhysicalKey key);

// Where the key of an event sits: from the scan code, which also tells left
// and right modifiers apart and finds letters under any layout; when the
// platform gives no scan code, from the Qt key as if on a US layout.
std::optional<PhysicalKey> physicalKeyFor(const KeyInput &input);

// What the key of an event means. Latin letters and the digit row keep
// their meaning under any layout (a Cyrillic layout's key under D is still
// d, Shift+1 is still 1), numpad keys are numpad keys, and modifier keys are
// told apart by side.
std::optional<LogicalKey> logicalKeyFor(const KeyInput &input);

// A key event that produces `key` on a US layout (no modifiers), for
// synthesising key presses; none for ids the model does not know.
std::optional<KeyInput> keyInputFor(LogicalKey key);

} // namespace corvane::keys
