#pragma once

#include "core/localization/localization.h"
#include "core/tiling/key_scheme.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

namespace corvane {

class KeyTrigger;

// One chord: a logical key and exactly the modifiers that must be held.
struct TilingBinding {
    keys::LogicalKey key {};
    bool alt = false;
    bool control = false;
    bool shift = false;
    bool meta = false;

    // "key:alt:control:shift:meta", e.g. "4294968066:false:true:false:false"
    // for Ctrl+Left. Two bindings conflict exactly when their signatures match.
    QString signature() const;
    // "Ctrl + Alt + Shift + D": modifiers in a fixed order, then the key.
    QString label() const;
    // May be a workspace chord: needs Alt, Control or Meta, and must not be a
    // chord the application or the system already owns.
    bool usable() const;
    // May replace a toolbar letter: any usable chord, or Print Screen, F1-F24
    // or a numpad key pressed alone.
    bool toolbarUsable() const;
    // The trigger of this chord: a key-down (not a repeat) of the key while
    // exactly these modifiers are held.
    KeyTrigger activator() const;

    nlohmann::ordered_json toJson() const;
    // None unless an object whose "key" is the id of a known logical key.
    static std::optional<TilingBinding> fromJson(const nlohmann::json &value);
    // The chord of a key press: its logical key and the modifiers held.
    static std::optional<TilingBinding> fromKeyInput(const keys::KeyInput &input);

    bool operator==(const TilingBinding &) const = default;
};

struct TilingToolKeys {
    // Physical numpad key → its logical key: 0-9, add, subtract, multiply,
    // divide, decimal point, Enter.
    static const QList<std::pair<keys::PhysicalKey, keys::LogicalKey>> &numpadKeys();
    // The key as its cap and people name it ("Right Alt", "Left Ctrl", "F13",
    // "Num 0"); "Key " and the HID usage in decimal for a key without a name.
    static QString keyLabel(keys::PhysicalKey modifier);
    // keyLabel with the side said in `language` ("Правый Ctrl").
    static QString keyName(keys::PhysicalKey modifier, Language language);
    // The keys that may be held for the modifier-and-letter scheme, in the
    // order they are offered: Right Alt, Left Alt, Left/Right Control,
    // Left/Right Meta, Print Screen, Caps Lock, F13-F24, numpad 0-9.
    static const QList<keys::PhysicalKey> &toolModifiers();
};

// The workspace keyboard map.
//
// Toolbar commands and tools are reached by holding the tool modifier and
// pressing a letter (`tools`), unless the name has an ordinary chord in
// `toolOverrides`. The other families are ordinary chords. Writing never
// validates: the settings dialog keeps the map consistent with the queries
// below, and reading repairs whatever a file holds.
class TilingShortcuts {
public:
    TilingShortcuts();

    // Every command and tool name, in the order of every loop over them.
    static const QStringList &commandNames();
    static keys::PhysicalKey defaultLetter(const QString &name);
    static const QStringList &moveDirections(); // left, up, down, right
    static const QStringList &navigationNames(); // previous, next
    static const QStringList &windowActionNames(); // duplicate, newGroup, maximize, actions

    static TilingShortcuts defaults();
    // Tolerant: any value (also a missing one, passed as null) gives a valid map.
    static TilingShortcuts fromJson(const nlohmann::json &value);
    nlohmann::ordered_json toJson() const;

    // The override's label, else e.g. "Right Alt + W" with the key's side
    // said in `language` ("Правый Alt + W").
    QString toolLabel(const QString &name, Language language = Language::English) const;
    // The trigger of a toolbar command or tool: its override's, else holding
    // the tool modifier and pressing its letter.
    KeyTrigger toolActivator(const QString &name) const;
    // The chord that holding `modifier` (left or right Alt, Control or Meta)
    // and pressing `letter` (A-Z) amounts to; none for other keys.
    static std::optional<TilingBinding> prefixBinding(keys::PhysicalKey modifier, keys::PhysicalKey letter);
    // Signature of `modifier` pressed alone; none when it has no logical key.
    static std::optional<QString> prefixSignature(keys::PhysicalKey modifier);
    // Signatures the tool scheme occupies, leaving out `except` (the name
    // being edited).
    QStringList toolbarSignatures(const QString &except = QString()) const;
    // Whether `key` may become the tool modifier without clashing with a chord.
    bool canUsePrefix(keys::PhysicalKey key) const;

    QMap<QString, keys::PhysicalKey> tools;
    keys::PhysicalKey toolModifier = keys::physical::AltRight;
    QMap<QString, TilingBinding> toolOverrides;
    QMap<QString, TilingBinding> move;
    QMap<QString, TilingBinding> navigation;
    QMap<QString, TilingBinding> windowActions;

    bool operator==(const TilingShortcuts &) const = default;

private:
    // Signatures of every move, navigation and window-action chord.
    QStringList chordSignatures() const;
    void pruneOverrides();
    bool lettersClash() const;
};

} // namespace corvane
