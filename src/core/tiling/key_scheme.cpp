/*
 * Translates between three views of a key: logical ids (what a key means), physical HID usages
 * (where it sits) and Qt key events reduced to KeyInput. The lookup tables are function-local
 * statics built on first use and never modified afterwards. Pointers into them therefore stay
 * valid, and no initialisation order between them matters. physicalKeyFor and logicalKeyFor
 * resolve an incoming event: each tries the XKB scan code first and falls back to Qt's key code
 * read as if on a US layout. keyInputFor runs the other way to synthesise events, and the
 * named-key table drives labels, Qt-key lookup and physical positions alike.
 */
#include "core/tiling/key_scheme.h"

#include <QHash>

#include <vector>

namespace corvane::keys {

namespace {

// One key that is not a printable character. `physical` is where the key
// sits (0 when it has no fixed place, like Clear, which only numpad 5 gives
// with Num Lock off). Keypad rows are matched only against keypad events.
struct NamedKey {
    LogicalKey key;
    // Qt key the row is matched against; each modifier Qt key appears on two rows (left and
    // right), which is why findByQtKey skips modifier rows.
    int qtKey;
    std::uint32_t physical;
    bool keypad;
    QString label;
};

// Rows are searched in order by findByQtKey and logicalKeyOfPhysical, so the first row with a
// given Qt key or usage wins; F1..F24 and the numpad digits are appended after the literal rows.
std::vector<NamedKey> buildNamedKeys()
{
    using namespace logical;
    std::vector<NamedKey> rows {
        {Backspace, Qt::Key_Backspace, 0x7002a, false, QStringLiteral("Backspace")},
        {Tab, Qt::Key_Tab, 0x7002b, false, QStringLiteral("Tab")},
        {Enter, Qt::Key_Return, 0x70028, false, QStringLiteral("Enter")},
        {Escape, Qt::Key_Escape, 0x70029, false, QStringLiteral("Esc")},
        {Delete, Qt::Key_Delete, 0x7004c, false, QStringLiteral("Delete")},
        {CapsLock, Qt::Key_CapsLock, 0x70039, false, QStringLiteral("Caps Lock")},
        {NumLock, Qt::Key_NumLock, 0x70053, false, QStringLiteral("Num Lock")},
        {ScrollLock, Qt::Key_ScrollLock, 0x70047, false, QStringLiteral("Scroll Lock")},
        {ArrowDown, Qt::Key_Down, 0x70051, false, QStringLiteral("↓")},
        {ArrowLeft, Qt::Key_Left, 0x70050, false, QStringLiteral("←")},
        {ArrowRight, Qt::Key_Right, 0x7004f, false, QStringLiteral("→")},
        {ArrowUp, Qt::Key_Up, 0x70052, false, QStringLiteral("↑")},
        {End, Qt::Key_End, 0x7004d, false, QStringLiteral("End")},
        {Home, Qt::Key_Home, 0x7004a, false, QStringLiteral("Home")},
        {PageDown, Qt::Key_PageDown, 0x7004e, false, QStringLiteral("Page Down")},
        {PageUp, Qt::Key_PageUp, 0x7004b, false, QStringLiteral("Page Up")},
        {Clear, Qt::Key_Clear, 0, false, QStringLiteral("Clear")},
        {Insert, Qt::Key_Insert, 0x70049, false, QStringLiteral("Insert")},
        {ContextMenu, Qt::Key_Menu, 0x70065, false, QStringLiteral("Menu")},
        {Pause, Qt::Key_Pause, 0x70048, false, QStringLiteral("Pause")},
        {PrintScreen, Qt::Key_Print, 0x70046, false, QStringLiteral("Print Screen")},
        {ControlLeft, Qt::Key_Control, 0x700e0, false, QStringLiteral("Left Ctrl")},
        {ControlRight, Qt::Key_Control, 0x700e4, false, QStringLiteral("Right Ctrl")},
        {ShiftLeft, Qt::Key_Shift, 0x700e1, false, QStringLiteral("Left Shift")},
        {ShiftRight, Qt::Key_Shift, 0x700e5, false, QStringLiteral("Right Shift")},
        {AltLeft, Qt::Key_Alt, 0x700e2, false, QStringLiteral("Left Alt")},
        {AltRight, Qt::Key_Alt, 0x700e6, false, QStringLiteral("Right Alt")},
        {MetaLeft, Qt::Key_Meta, 0x700e3, false, QStringLiteral("Left Meta")},
        {MetaRight, Qt::Key_Meta, 0x700e7, false, QStringLiteral("Right Meta")},
        {NumpadEnter, Qt::Key_Enter, 0x70058, true, QStringLiteral("Num Enter")},
        {NumpadMultiply, Qt::Key_Asterisk, 0x70055, true, QStringLiteral("Num *")},
        {NumpadAdd, Qt::Key_Plus, 0x70057, true, QStringLiteral("Num +")},
        {NumpadComma, Qt::Key_Comma, 0x70085, true, QStringLiteral("Num ,")},
        {NumpadSubtract, Qt::Key_Minus, 0x70056, true, QStringLiteral("Num -")},
        {NumpadDecimal, Qt::Key_Period, 0x70063, true, QStringLiteral("Num .")},
        {NumpadDivide, Qt::Key_Slash, 0x70054, true, QStringLiteral("Num /")},
        {NumpadEqual, Qt::Key_Equal, 0x70067, true, QStringLiteral("Num =")},
    };
    // Qt's F-key codes are consecutive, so F5 is Key_F1 + 4; the physical usage comes from
    // physical::function, which handles the jump after F12.
    for (int n = 1; n <= 24; ++n)
        rows.push_back(
            {function(n), Qt::Key_F1 + n - 1, usage(physical::function(n)), false, QStringLiteral("F%1").arg(n)});
    // Numpad digits reuse Qt's digit keys and are told apart from the digit row only by the keypad
    // flag.
    for (int n = 0; n <= 9; ++n)
        rows.push_back(
            {numpadDigit(n), Qt::Key_0 + n, usage(physical::numpadDigit(n)), true, QStringLiteral("Num %1").arg(n)});
    return rows;
}

const std::vector<NamedKey> &namedKeys()
{
    // Built once on first call and never changed afterwards, so the element addresses handed out
    // by namedKey and findByQtKey stay valid for the program's life.
    static const std::vector<NamedKey> rows = buildNamedKeys();
    return rows;
}

const NamedKey *namedKey(LogicalKey key)
{
    // Index by logical id for constant-time lookup; it stores pointers into the vector returned by
    // namedKeys, not copies of the rows.
    static const QHash<std::uint64_t, const NamedKey *> byId = [] {
        QHash<std::uint64_t, const NamedKey *> map;
        for (const NamedKey &row : namedKeys())
            map.insert(id(row.key), &row);
        return map;
    }();
    // Gives nullptr for printable keys and unknown ids, which callers use to tell named keys from
    // characters.
    return byId.value(id(key), nullptr);
}

// Printable keys use their character's code: ASCII except the capitals,
// which are never ids (a letter is always stored in lower case).
bool isPrintableId(std::uint64_t value)
{
    // E.g. 'd' and ';' pass, while 'D' and DEL (0x7f) fail.
    return value >= 0x20 && value <= 0x7e && !(value >= 'A' && value <= 'Z');
}

// Punctuation on the US layout: usage → unshifted character.
const QHash<std::uint32_t, char> &usPunctuation()
{
    // Only the unshifted character is stored, so usCharacter never yields a shifted symbol such as
    // '!', and usPosition finds no key for one.
    static const QHash<std::uint32_t, char> map {
        {0x7002c, ' '},
        {0x7002d, '-'},
        {0x7002e, '='},
        {0x7002f, '['},
        {0x70030, ']'},
        {0x70031, '\\'},
        {0x70033, ';'},
        {0x70034, '\''},
        {0x70035, '`'},
        {0x70036, ','},
        {0x70037, '.'},
        {0x70038, '/'},
    };
    return map;
}

// The digit-row usages run 1..9 then 0, so 0x7001e..0x70026 map to 1..9 by subtracting 0x7001d and
// 0x70027 is 0; numpad digits and every other key give none.
std::optional<int> digitIndex(PhysicalKey key)
{
    const std::uint32_t value = usage(key);
    if (value >= 0x7001e && value <= 0x70026)
        return int(value - 0x7001d);
    if (value == 0x70027)
        return 0;
    return std::nullopt;
}

// The US-layout character of a letter, digit or punctuation key.
std::optional<LogicalKey> usCharacter(PhysicalKey key)
{
    // Letter index 3 gives 'd'; ids are built in lower case here.
    if (const auto index = letterIndex(key))
        return LogicalKey {std::uint64_t('a' + *index)};
    if (const auto n = digitIndex(key))
        return logical::digit(*n);
    const auto &punctuation = usPunctuation();
    const auto it = punctuation.constFind(usage(key));
    if (it != punctuation.constEnd())
        return LogicalKey {std::uint64_t(*it)};
    return std::nullopt;
}

// Inverse of usCharacter for lower-case letters, digits and the unshifted punctuation; capitals
// and shifted symbols give none. The punctuation search is a linear walk over the twelve entries.
std::optional<PhysicalKey> usPosition(char c)
{
    if (c >= 'a' && c <= 'z')
        return physical::letter(c);
    if (c >= '0' && c <= '9')
        return physical::digit(c - '0');
    const auto &punctuation = usPunctuation();
    for (auto it = punctuation.constBegin(); it != punctuation.constEnd(); ++it) {
        if (it.value() == c)
            return PhysicalKey {it.key()};
    }
    return std::nullopt;
}

// XKB keycodes (evdev + 8) of a standard PC keyboard → HID usages.
const QHash<std::uint32_t, std::uint32_t> &scanCodes()
{
    // The literal pairs cover keys with no arithmetic pattern; the loops below add the runs that
    // are consecutive in both numberings.
    static const QHash<std::uint32_t, std::uint32_t> map = [] {
        QHash<std::uint32_t, std::uint32_t> m {
            {9, 0x70029},
            {20, 0x7002d},
            {21, 0x7002e},
            {22, 0x7002a},
            {23, 0x7002b},
            {34, 0x7002f},
            {35, 0x70030},
            {36, 0x70028},
            {37, 0x700e0},
            {47, 0x70033},
            {48, 0x70034},
            {49, 0x70035},
            {50, 0x700e1},
            {51, 0x70031},
            {59, 0x70036},
            {60, 0x70037},
            {61, 0x70038},
            {62, 0x700e5},
            {63, 0x70055},
            {64, 0x700e2},
            {65, 0x7002c},
            {66, 0x70039},
            {77, 0x70053},
            {78, 0x70047},
            {82, 0x70056},
            {86, 0x70057},
            {91, 0x70063},
            {94, 0x70064},
            {104, 0x70058},
            {105, 0x700e4},
            {106, 0x70054},
            {107, 0x70046},
            {108, 0x700e6},
            {110, 0x7004a},
            {111, 0x70052},
            {112, 0x7004b},
            {113, 0x70050},
            {114, 0x7004f},
            {115, 0x7004d},
            {116, 0x70051},
            {117, 0x7004e},
            {118, 0x70049},
            {119, 0x7004c},
            {125, 0x70067},
            {127, 0x70048},
            {129, 0x70085},
            {133, 0x700e3},
            {134, 0x700e7},
            {135, 0x70065},
        };
        // Keycodes 10..18 are the digits 1..9 and 19 is 0, following the same 1..9-then-0 order as
        // the usages.
        for (int n = 1; n <= 9; ++n)
            m.insert(9 + n, usage(physical::digit(n)));
        m.insert(19, usage(physical::digit(0)));
        // Fills consecutive keycodes from `first` with the letters of one row, left to right, e.g.
        // 38 → a, 39 → s.
        const auto row = [&m](std::uint32_t first, const char *letters) {
            for (std::uint32_t i = 0; letters[i]; ++i)
                m.insert(first + i, usage(physical::letter(letters[i])));
        };
        row(24, "qwertyuiop");
        row(38, "asdfghjkl");
        row(52, "zxcvbnm");
        // Keycodes 67..76 are F1..F10, F11 and F12 sit at 95 and 96, and F13..F24 start at 191
        // (178 + 13).
        for (int n = 1; n <= 10; ++n)
            m.insert(66 + n, usage(physical::function(n)));
        m.insert(95, usage(physical::function(11)));
        m.insert(96, usage(physical::function(12)));
        for (int n = 13; n <= 24; ++n)
            m.insert(178 + n, usage(physical::function(n)));
        // Numpad in its 7-8-9 / 4-5-6 / 1-2-3 / 0 rows.
        const int numpad[] = {7, 8, 9, -1, 4, 5, 6, -1, 1, 2, 3, 0};
        // Keycodes 79..90 walk the numpad rows. The -1 slots at 82 and 86 are skipped, so the
        // literal NumpadSubtract and NumpadAdd entries there are not overwritten, and numpad 0
        // lands on 90.
        for (std::uint32_t i = 0; i < std::size(numpad); ++i) {
            if (numpad[i] >= 0)
                m.insert(79 + i, usage(physical::numpadDigit(numpad[i])));
        }
        return m;
    }();
    return map;
}

// AltGr and the Super keys count as modifiers here although the named table only has Alt and Meta
// rows; modifierKey folds them in.
bool isModifierQtKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

// The family comes from the Qt key (a remapped key means what it produces),
// the side from where the key sits; without a known place the key is taken
// as the left one, except for the keys that only exist on the right.
LogicalKey modifierKey(int qtKey, std::optional<PhysicalKey> place)
{
    // Default side when no place is known: AltGr and Super_R exist only on the right.
    bool right = qtKey == Qt::Key_AltGr || qtKey == Qt::Key_Super_R;
    // A place among the eight modifier usages decides the side, the upper four being right; e.g.
    // Key_Shift at 0x700e5 gives ShiftRight. A place outside that range, such as Caps Lock
    // remapped to Control, keeps the default.
    if (place && usage(*place) >= 0x700e0 && usage(*place) <= 0x700e7)
        right = usage(*place) >= 0x700e4;
    switch (qtKey) {
    case Qt::Key_Shift:
        return right ? logical::ShiftRight : logical::ShiftLeft;
    case Qt::Key_Control:
        return right ? logical::ControlRight : logical::ControlLeft;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return right ? logical::AltRight : logical::AltLeft;
    default:
        // Key_Meta, Key_Super_L and Key_Super_R all end here.
        return right ? logical::MetaRight : logical::MetaLeft;
    }
}

bool isKeypadEvent(const KeyInput &input)
{
    // Qt reports the numpad Enter as its own key, with or without the flag.
    return input.keypad || input.qtKey == Qt::Key_Enter;
}

const NamedKey *findByQtKey(int qtKey, bool keypad)
{
    for (const NamedKey &row : namedKeys()) {
        // The keypad flag must match, so a top-row '+' is not taken for NumpadAdd, and modifier
        // rows are skipped because the side must come from modifierKey.
        if (row.keypad == keypad && row.qtKey == qtKey && !isModifierQtKey(row.qtKey))
            return &row;
    }
    return nullptr;
}

// A keypad event whose Qt key has no keypad row yields none, so logicalKeyFor falls through to the
// ordinary named keys. Numpad 8 with Num Lock off reporting Key_Up thus becomes ArrowUp.
std::optional<LogicalKey> keypadKey(const KeyInput &input, std::optional<PhysicalKey> place)
{
    // Some layouts give the decimal key a comma; it is still the decimal key.
    if (input.qtKey == Qt::Key_Comma && place == physical::NumpadDecimal)
        return logical::NumpadDecimal;
    if (const NamedKey *row = findByQtKey(input.qtKey, true))
        return row->key;
    return std::nullopt;
}

// Qt keys that are other names of keys in the table.
int canonicalQtKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Backtab:
        return Qt::Key_Tab; // Shift+Tab
    case Qt::Key_SysReq:
        return Qt::Key_Print; // Alt+Print Screen
    default:
        return qtKey;
    }
}

} // namespace

bool isKnownLogicalKey(std::uint64_t value)
{
    // Printable ids are known without a table entry; every other id must have a named row.
    return isPrintableId(value) || namedKey(LogicalKey {value}) != nullptr;
}

std::optional<QString> printedLabel(LogicalKey key)
{
    // Named labels take precedence; printable ids are upper-cased, e.g. 'd' → "D", ';' → ";".
    // Space gets a word because its character would print as nothing visible.
    if (const NamedKey *row = namedKey(key))
        return row->label;
    if (!isPrintableId(id(key)))
        return std::nullopt;
    if (key == logical::Space)
        return QStringLiteral("Space");
    return QString(QChar(char16_t(id(key)))).toUpper();
}

bool isModifierKey(LogicalKey key)
{
    // Relies on the eight modifier ids being consecutive, ControlLeft first and MetaRight last.
    return id(key) >= id(logical::ControlLeft) && id(key) <= id(logical::MetaRight);
}

bool isFunctionKey(LogicalKey key)
{
    // function(1)..function(24) are consecutive ids, so one range check covers all twenty-four.
    return id(key) >= id(logical::function(1)) && id(key) <= id(logical::function(24));
}

bool isNumpadKey(LogicalKey key)
{
    // Linear over the sixteen pairs; NumpadComma and NumpadEqual are keypad rows of the named
    // table but not in numpadTable, so they return false here.
    for (const auto &pair : numpadTable()) {
        if (pair.second == key)
            return true;
    }
    return false;
}

std::optional<int> letterIndex(PhysicalKey key)
{
    const std::uint32_t value = usage(key);
    // Letter usages are consecutive, so the index is the usage minus that of A; e.g.
    // physical::letter('d') gives 3.
    if (value >= usage(physical::letter('a')) && value <= usage(physical::letter('z')))
        return int(value - usage(physical::letter('a')));
    return std::nullopt;
}

bool isToolKey(PhysicalKey key)
{
    // Only the digit row counts; numpad digits are not tool keys.
    return letterIndex(key) || digitIndex(key);
}

std::optional<char> toolKeyCharacter(PhysicalKey key)
{
    // Upper case because this is the printed character, unlike logical ids.
    if (const auto index = letterIndex(key))
        return char('A' + *index);
    if (const auto n = digitIndex(key))
        return char('0' + *n);
    return std::nullopt;
}

std::optional<PhysicalKey> toolKey(char c)
{
    // physical::letter folds case, so both cases reach the same key.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return physical::letter(c);
    if (c >= '0' && c <= '9')
        return physical::digit(c - '0');
    return std::nullopt;
}

const QList<PhysicalKey> &toolKeys()
{
    static const QList<PhysicalKey> list = [] {
        QList<PhysicalKey> keys;
        for (char c = 'a'; c <= 'z'; ++c)
            keys.append(physical::letter(c));
        // n % 10 turns the tenth step into 0, giving 1..9 then 0 as on the keyboard; the list
        // holds 36 keys.
        for (int n = 1; n <= 10; ++n)
            keys.append(physical::digit(n % 10));
        return keys;
    }();
    return list;
}

const QList<std::pair<PhysicalKey, LogicalKey>> &numpadTable()
{
    static const QList<std::pair<PhysicalKey, LogicalKey>> table = [] {
        QList<std::pair<PhysicalKey, LogicalKey>> list;
        // Numpad digits come first in order 0..9, then the four operators, the decimal point and
        // Enter.
        for (int n = 0; n <= 9; ++n)
            list.append({physical::numpadDigit(n), logical::numpadDigit(n)});
        list.append({physical::NumpadAdd, logical::NumpadAdd});
        list.append({physical::NumpadSubtract, logical::NumpadSubtract});
        list.append({physical::NumpadMultiply, logical::NumpadMultiply});
        list.append({physical::NumpadDivide, logical::NumpadDivide});
        list.append({physical::NumpadDecimal, logical::NumpadDecimal});
        list.append({physical::NumpadEnter, logical::NumpadEnter});
        return list;
    }();
    return table;
}

std::optional<LogicalKey> numpadLogicalKey(PhysicalKey key)
{
    for (const auto &pair : numpadTable()) {
        if (pair.first == key)
            return pair.second;
    }
    return std::nullopt;
}

std::optional<LogicalKey> logicalKeyOfPhysical(PhysicalKey key)
{
    // Named rows, including modifiers and numpad keys, are matched by usage first; only keys
    // absent there get their US character.
    for (const NamedKey &row : namedKeys()) {
        if (row.physical == usage(key))
            return row.key;
    }
    return usCharacter(key);
}

KeyInput keyInput(int qtKey, Qt::KeyboardModifiers modifiers, std::uint32_t nativeScanCode)
{
    // The keypad bit is kept in modifiers as well as copied into the flag.
    return KeyInput {qtKey, modifiers, modifiers.testFlag(Qt::KeypadModifier), nativeScanCode};
}

std::optional<PhysicalKey> physicalKeyFromScanCode(std::uint32_t scanCode)
{
    const auto &map = scanCodes();
    const auto it = map.constFind(scanCode);
    // The table's smallest keycode is 9, so an unknown nativeScanCode of 0 gives none.
    if (it == map.constEnd())
        return std::nullopt;
    return PhysicalKey {*it};
}

std::optional<std::uint32_t> scanCodeOf(PhysicalKey key)
{
    const auto &map = scanCodes();
    // Reverse lookup is a linear walk over the whole hash.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.value() == usage(key))
            return it.key();
    }
    return std::nullopt;
}

std::optional<PhysicalKey> physicalKeyFor(const KeyInput &input)
{
    // A scan code, when present, wins over the Qt key, so layouts and remapping do not move a key.
    if (const auto place = physicalKeyFromScanCode(input.nativeScanCode))
        return place;
    // No scan code (synthesised events, other platforms): the US position of
    // what the key produced.
    if (isModifierQtKey(input.qtKey))
        return PhysicalKey {namedKey(modifierKey(input.qtKey, std::nullopt))->physical};
    // logicalKeyFor gets no place here either, because the scan code already failed above.
    const std::optional<LogicalKey> meaning = logicalKeyFor(input);
    if (!meaning)
        return std::nullopt;
    // Named keys with a fixed usage use it; Clear has physical 0 and ends with none.
    if (const NamedKey *row = namedKey(*meaning); row && row->physical != 0)
        return PhysicalKey {row->physical};
    // Printable meanings map back through the US layout; a shifted symbol with no key of its own
    // gives none.
    if (isPrintableId(id(*meaning)))
        return usPosition(char(id(*meaning)));
    return std::nullopt;
}

std::optional<LogicalKey> logicalKeyFor(const KeyInput &input)
{
    const std::optional<PhysicalKey> place = physicalKeyFromScanCode(input.nativeScanCode);
    // Keypad handling comes first, so numpad '+' or digits become numpad keys before the
    // printable-ASCII branch can claim them.
    if (isKeypadEvent(input)) {
        if (const auto key = keypadKey(input, place))
            return key;
    }
    if (isModifierQtKey(input.qtKey))
        return modifierKey(input.qtKey, place);
    // Backtab and SysReq are folded into Tab and Print Screen before the table lookup.
    if (const NamedKey *row = findByQtKey(canonicalQtKey(input.qtKey), false))
        return row->key;
    // Qt's letter codes equal the upper-case ASCII letters, and logical::letter lowers them.
    if (input.qtKey >= Qt::Key_A && input.qtKey <= Qt::Key_Z)
        return logical::letter(char(input.qtKey));
    // The digit row means its digit whatever the layout or Shift put on it.
    if (place) {
        // Without this, Shift+1 arriving as '!' would be caught by the printable branch below.
        if (const auto n = digitIndex(*place))
            return logical::digit(*n);
    }
    // Other ASCII keys keep the character they produced, e.g. ';', or '!' when no digit-row place
    // is known.
    if (input.qtKey >= 0x20 && input.qtKey <= 0x7e)
        return LogicalKey {std::uint64_t(input.qtKey)};
    // A character outside ASCII (a Cyrillic letter, an umlaut): the key's US
    // meaning, so that bindings do not depend on the active layout.
    if (place)
        return usCharacter(*place);
    return std::nullopt;
}

std::optional<KeyInput> keyInputFor(LogicalKey key)
{
    // Looks up the XKB keycode of the place, using 0 (unknown) when there is no place or no
    // keycode; a keypad key also gets KeypadModifier, so the flag and the modifiers agree.
    const auto build = [](int qtKey, bool keypad, std::optional<PhysicalKey> place) {
        const std::optional<std::uint32_t> code = place ? scanCodeOf(*place) : std::nullopt;
        return KeyInput {qtKey, keypad ? Qt::KeyboardModifiers(Qt::KeypadModifier) : Qt::KeyboardModifiers(), keypad,
            code.value_or(0)};
    };
    // Named keys carry their own Qt key and keypad flag; Clear has no place and gets scan code 0.
    if (const NamedKey *row = namedKey(key)) {
        const std::optional<PhysicalKey> place
            = row->physical != 0 ? std::optional<PhysicalKey>(PhysicalKey {row->physical}) : std::nullopt;
        return build(row->qtKey, row->keypad, place);
    }
    if (!isPrintableId(id(key)))
        return std::nullopt;
    const char c = char(id(key));
    // Letters use Qt's A..Z codes; every other printable character is its own Qt key code, e.g.
    // ';' stays ';'.
    const int qtKey = (c >= 'a' && c <= 'z') ? c - 'a' + Qt::Key_A : c;
    return build(qtKey, false, usPosition(c));
}

} // namespace corvane::keys
