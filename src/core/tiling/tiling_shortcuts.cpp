/*
 * Holds the workspace keyboard settings and their JSON form. `TilingBinding` is one chord, a
 * logical key plus four modifier flags, and two chords are compared through their text
 * `signature`. `TilingToolKeys` names the keys allowed as the tool modifier. `TilingShortcuts`
 * keeps the move, navigation and window-action chords, a letter per tool, and toolbar overrides.
 * `fromJson` reads these in a fixed order, checking each against the signatures taken before it so
 * that an earlier family wins a clash, then settles the tool letters with `lettersClash` and
 * `pruneOverrides`. The signature helpers below serve both loading and conflict checks made while
 * editing.
 */
#include "core/tiling/tiling_shortcuts.h"

#include "core/tiling/command_table.h"

#include <QSet>

namespace corvane {

namespace {

using keys::LogicalKey;
using keys::PhysicalKey;

const nlohmann::json &member(const nlohmann::json &object, const char *key)
{
    // Unlike the layout reader, this one accepts non-objects too, so callers can pass any
    // sub-value unchecked.
    static const nlohmann::json missing;
    if (!object.is_object())
        return missing;
    const auto it = object.find(key);
    return it == object.end() ? missing : *it;
}

const nlohmann::json &member(const nlohmann::json &object, const QString &key)
{
    // The temporary UTF-8 buffer lives until the end of the full expression, which covers the
    // whole lookup.
    return member(object, key.toUtf8().constData());
}

std::optional<std::uint64_t> readUnsigned(const nlohmann::json &value)
{
    // Accepts numbers stored as unsigned or as non-negative signed values; -1 and 5.0 both give
    // none.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0)
        return std::uint64_t(value.get<std::int64_t>());
    return std::nullopt;
}

std::optional<PhysicalKey> readLetter(const nlohmann::json &value)
{
    const std::optional<std::uint64_t> number = readUnsigned(value);
    // Values above 32 bits are rejected before narrowing, so a large number cannot wrap onto a
    // valid key.
    if (!number || *number > 0xffffffffu)
        return std::nullopt;
    const PhysicalKey key {std::uint32_t(*number)};
    return keys::isToolKey(key) ? std::optional<PhysicalKey>(key) : std::nullopt;
}

bool isTrue(const nlohmann::json &value)
{
    return value.is_boolean() && value.get<bool>();
}

TilingBinding chord(LogicalKey key, bool alt, bool control, bool shift)
{
    return TilingBinding {key, alt, control, shift, false};
}

// Values come in key order of the map; the list is only used for `contains` tests.
QStringList signaturesOf(const QMap<QString, TilingBinding> &bindings)
{
    QStringList result;
    for (const TilingBinding &binding : bindings)
        result.append(binding.signature());
    return result;
}

// Reads a family of chords in order. A read entry is taken unless it is
// invalid, not usable, or clashes with `occupied` or an entry taken before.
QMap<QString, TilingBinding> readChords(
    const nlohmann::json &family, const QStringList &names, const QStringList &occupied)
{
    QMap<QString, TilingBinding> taken;
    QStringList seen = occupied;
    for (const QString &name : names) {
        const std::optional<TilingBinding> binding = TilingBinding::fromJson(member(family, name));
        // A rejected entry is skipped and later names are still read; callers then compare the
        // map's size with the name count to tell whether the family is complete.
        if (!binding || !binding->usable() || seen.contains(binding->signature()))
            continue;
        taken.insert(name, *binding);
        seen.append(binding->signature());
    }
    return taken;
}

} // namespace

// --- TilingBinding ----------------------------------------------------------

QString TilingBinding::signature() const
{
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    // Ctrl plus a key whose id is 42 gives "42:false:true:false:false"; two bindings share a
    // signature only when the key and all four flags match.
    return QString::number(keys::id(key)) + QLatin1Char(':') + flag(alt) + QLatin1Char(':') + flag(control)
        + QLatin1Char(':') + flag(shift) + QLatin1Char(':') + flag(meta);
}

QString TilingBinding::label() const
{
    QStringList parts;
    if (control)
        parts << QStringLiteral("Ctrl");
    if (alt)
        parts << QStringLiteral("Alt");
    if (shift)
        parts << QStringLiteral("Shift");
    if (meta)
        parts << QStringLiteral("Meta");
    const std::optional<QString> printed = keys::printedLabel(key);
    // Modifiers are always listed in the order Ctrl, Alt, Shift, Meta. The key is upper-cased, or
    // shown as "?" when it has no printed label.
    parts << (printed ? printed->toUpper() : QStringLiteral("?"));
    return parts.join(QStringLiteral(" + "));
}

bool TilingBinding::usable() const
{
    using namespace keys::logical;
    if (keys::isModifierKey(key) || key == Escape)
        return false;
    // Shift alone does not count, so Shift+X is rejected.
    if (!alt && !control && !meta)
        return false;
    // The window manager's own chords.
    if (alt && !control && !shift && !meta && (key == function(4) || key == Tab))
        return false;
    // Application-wide shortcuts (open, refresh, commit message, commit) and
    // the system's quit and close.
    if ((control || meta) && !shift
        && (key == letter('o') || key == letter('r') || key == letter('m') || key == Enter || key == letter('q')
            || key == letter('w')))
        return false;
    return true;
}

bool TilingBinding::toolbarUsable() const
{
    if (usable())
        return true;
    // Only bare keys get this second chance. Bare F5 passes, while Shift+F5 fails both `usable`
    // and this test.
    if (alt || control || shift || meta)
        return false;
    return key == keys::logical::PrintScreen || keys::isFunctionKey(key) || keys::isNumpadKey(key);
}

nlohmann::ordered_json TilingBinding::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["key"] = keys::id(key);
    json["alt"] = alt;
    json["control"] = control;
    json["shift"] = shift;
    json["meta"] = meta;
    return json;
}

std::optional<TilingBinding> TilingBinding::fromJson(const nlohmann::json &value)
{
    if (!value.is_object())
        return std::nullopt;
    const std::optional<std::uint64_t> key = readUnsigned(member(value, "key"));
    if (!key || !keys::isKnownLogicalKey(*key))
        return std::nullopt;
    // Modifier flags that are not real booleans read as false, so "alt": 1 gives no Alt.
    return TilingBinding {LogicalKey {*key}, isTrue(member(value, "alt")), isTrue(member(value, "control")),
        isTrue(member(value, "shift")), isTrue(member(value, "meta"))};
}

std::optional<TilingBinding> TilingBinding::fromKeyInput(const keys::KeyInput &input)
{
    const std::optional<LogicalKey> key = keys::logicalKeyFor(input);
    if (!key)
        return std::nullopt;
    // The modifiers are copied as pressed; whether the chord may be used is left to the caller.
    return TilingBinding {*key, input.modifiers.testFlag(Qt::AltModifier),
        input.modifiers.testFlag(Qt::ControlModifier), input.modifiers.testFlag(Qt::ShiftModifier),
        input.modifiers.testFlag(Qt::MetaModifier)};
}

// --- TilingToolKeys ---------------------------------------------------------

const QList<std::pair<PhysicalKey, LogicalKey>> &TilingToolKeys::numpadKeys()
{
    return keys::numpadTable();
}

QString TilingToolKeys::keyLabel(PhysicalKey modifier)
{
    if (const std::optional<LogicalKey> meaning = keys::logicalKeyOfPhysical(modifier)) {
        if (std::optional<QString> printed = keys::printedLabel(*meaning))
            return *printed;
    }
    // Falls back to "Key " and the usage number when the key has no logical meaning or printed
    // label.
    return QStringLiteral("Key ") + QString::number(keys::usage(modifier));
}

QString TilingToolKeys::keyName(PhysicalKey modifier, Language language)
{
    const QString label = keyLabel(modifier);
    for (const auto &[side, key] : {std::pair {QStringLiteral("Left "), QStringLiteral("leftKeyName")},
             std::pair {QStringLiteral("Right "), QStringLiteral("rightKeyName")}}) {
        // A label such as "Left Alt" is rebuilt from the localized template, filled with "Alt";
        // labels without a side are returned unchanged.
        if (label.startsWith(side))
            return AppLanguage::localize(key, language).arg(label.mid(side.size()));
    }
    return label;
}

const QList<PhysicalKey> &TilingToolKeys::toolModifiers()
{
    static const QList<PhysicalKey> list = [] {
        using namespace keys::physical;
        QList<PhysicalKey> keys {
            AltRight, AltLeft, ControlLeft, ControlRight, MetaLeft, MetaRight, PrintScreen, CapsLock};
        // F13 to F24, followed by numpad digits 0 to 9; `fromJson` only accepts a stored modifier
        // from this list.
        for (int n = 13; n <= 24; ++n)
            keys.append(function(n));
        for (int n = 0; n <= 9; ++n)
            keys.append(numpadDigit(n));
        return keys;
    }();
    return list;
}

// --- TilingShortcuts --------------------------------------------------------

TilingShortcuts::TilingShortcuts()
{
    using namespace keys::logical;
    // Each command starts on its default letter from the command table.
    for (const QString &name : commandNames())
        tools.insert(name, defaultLetter(name));
    move = {
        {QStringLiteral("left"), chord(ArrowLeft, true, false, false)},
        {QStringLiteral("up"), chord(ArrowUp, true, false, false)},
        {QStringLiteral("down"), chord(ArrowDown, true, false, false)},
        {QStringLiteral("right"), chord(ArrowRight, true, false, false)},
    };
    navigation = {
        {QStringLiteral("previous"), chord(PageUp, false, true, false)},
        {QStringLiteral("next"), chord(PageDown, false, true, false)},
    };
    windowActions = {
        {QStringLiteral("duplicate"), chord(letter('d'), false, true, true)},
        {QStringLiteral("newGroup"), chord(letter('n'), false, true, true)},
        {QStringLiteral("maximize"), chord(letter('f'), false, true, true)},
        {QStringLiteral("actions"), chord(Space, false, true, true)},
    };
}

namespace {

// Ctrl+Left and Ctrl+Right pan the canvas.
const QStringList &panSignatures()
{
    // `fromJson` adds these to the taken signatures so that no toolbar override takes a pan chord.
    static const QStringList signatures {
        chord(keys::logical::ArrowLeft, false, true, false).signature(),
        chord(keys::logical::ArrowRight, false, true, false).signature(),
    };
    return signatures;
}

} // namespace

const QStringList &TilingShortcuts::commandNames()
{
    // Built once, in command-table order. This order decides which name wins in the letter checks
    // and in the reading of overrides.
    static const QStringList names = [] {
        QStringList list;
        for (const Command &command : commandTable())
            list.append(command.id);
        return list;
    }();
    return names;
}

PhysicalKey TilingShortcuts::defaultLetter(const QString &name)
{
    const Command *command = findCommand(name);
    // An unknown name gives a default-constructed key.
    return command ? command->letter : PhysicalKey {};
}

const QStringList &TilingShortcuts::moveDirections()
{
    static const QStringList names {
        QStringLiteral("left"), QStringLiteral("up"), QStringLiteral("down"), QStringLiteral("right")};
    return names;
}

const QStringList &TilingShortcuts::navigationNames()
{
    static const QStringList names {QStringLiteral("previous"), QStringLiteral("next")};
    return names;
}

const QStringList &TilingShortcuts::windowActionNames()
{
    static const QStringList names {
        QStringLiteral("duplicate"), QStringLiteral("newGroup"), QStringLiteral("maximize"), QStringLiteral("actions")};
    return names;
}

TilingShortcuts TilingShortcuts::defaults()
{
    return {};
}

TilingShortcuts TilingShortcuts::fromJson(const nlohmann::json &value)
{
    const TilingShortcuts fallback;
    // `result` starts from the defaults, and each family is replaced only once it is read
    // completely.
    TilingShortcuts result;
    if (!value.is_object())
        return result;

    // The move chords are all or nothing: a broken set means a broken file.
    QMap<QString, TilingBinding> moves;
    for (const QString &direction : moveDirections()) {
        const std::optional<TilingBinding> binding = TilingBinding::fromJson(member(value, direction));
        // A missing, unusable or repeated move chord returns the defaults, throwing away every
        // other family even when it is valid.
        if (!binding || !binding->usable() || signaturesOf(moves).contains(binding->signature()))
            return fallback;
        moves.insert(direction, *binding);
    }
    result.move = moves;

    const nlohmann::json &navigation = member(value, "navigation");
    if (navigation.is_object()) {
        const auto read = readChords(navigation, navigationNames(), signaturesOf(result.move));
        // Both names must survive the clash check against the moves; otherwise the default
        // navigation stays.
        if (read.size() == navigationNames().size())
            result.navigation = read;
    }

    const nlohmann::json &actions = member(value, "windowActions");
    if (actions.is_object()) {
        const auto read
            = readChords(actions, windowActionNames(), signaturesOf(result.move) + signaturesOf(result.navigation));
        if (read.size() == windowActionNames().size())
            result.windowActions = read;
    }

    const nlohmann::json &overrides = member(value, "toolOverrides");
    const nlohmann::json &tools = member(value, "tools");
    if (tools.is_object()) {
        // Names with an override may share a letter; the override is what fires.
        QSet<QString> overridden;
        if (overrides.is_object()) {
            for (auto it = overrides.begin(); it != overrides.end(); ++it)
                overridden.insert(QString::fromStdString(it.key()));
        }
        QMap<QString, PhysicalKey> letters;
        for (const QString &name : commandNames()) {
            const nlohmann::json &stored = member(tools, name);
            // A missing letter is filled in below, unless the command has `alwaysStored`, in which
            // case the null fails `readLetter` just after.
            if (stored.is_null() && !findCommand(name)->alwaysStored)
                continue;
            const std::optional<PhysicalKey> letter = readLetter(stored);
            // This early return skips the modifier and the overrides: the chord families read so
            // far are kept, and the tools, modifier and overrides stay at their defaults.
            if (!letter)
                return result;
            for (auto it = letters.constBegin(); it != letters.constEnd(); ++it) {
                // Two names may share a letter only when one of them has an override.
                if (it.value() == *letter && !overridden.contains(it.key()) && !overridden.contains(name))
                    return result;
            }
            letters.insert(name, *letter);
        }
        for (const QString &name : commandNames()) {
            if (letters.contains(name))
                continue;
            const QList<PhysicalKey> used = letters.values();
            PhysicalKey letter = defaultLetter(name);
            // Tries the default letter, then `toolKeys()` in order until a free one is found. If
            // every key is taken, the last one tried is kept.
            for (qsizetype i = 0; used.contains(letter) && i < keys::toolKeys().size(); ++i)
                letter = keys::toolKeys().at(i);
            letters.insert(name, letter);
        }
        result.tools = letters;
    }

    if (const std::optional<std::uint64_t> stored = readUnsigned(member(value, "toolModifier"))) {
        for (PhysicalKey allowed : TilingToolKeys::toolModifiers()) {
            // A stored usage that matches no allowed modifier keeps the default.
            if (keys::usage(allowed) == *stored)
                result.toolModifier = allowed;
        }
    }

    if (overrides.is_object()) {
        // Overrides are checked against all chord families and the pan chords, and each accepted
        // override blocks later ones in command order.
        QStringList occupied = result.chordSignatures() + panSignatures();
        for (const QString &name : commandNames()) {
            const std::optional<TilingBinding> binding = TilingBinding::fromJson(member(overrides, name));
            if (!binding || !binding->toolbarUsable() || occupied.contains(binding->signature()))
                continue;
            result.toolOverrides.insert(name, *binding);
            occupied.append(binding->signature());
        }
    }

    if (result.lettersClash())
        result.tools = fallback.tools;
    result.pruneOverrides();
    // Pruning hands names back to the letter scheme; one that shared its
    // letter with another would then fire together with it.
    if (result.lettersClash()) {
        result.tools = fallback.tools;
        result.pruneOverrides();
    }
    return result;
}

nlohmann::ordered_json TilingShortcuts::toJson() const
{
    const auto family = [](const QMap<QString, TilingBinding> &bindings, const QStringList &names) {
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        for (const QString &name : names) {
            if (bindings.contains(name))
                json[name.toStdString()] = bindings.value(name).toJson();
        }
        return json;
    };
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // Written as the usage number that `fromJson` matches against `toolModifiers()`.
    json["toolModifier"] = keys::usage(toolModifier);
    json["toolOverrides"] = family(toolOverrides, commandNames());
    for (const QString &direction : moveDirections()) {
        // The moves are written at the top level rather than nested, which is where `fromJson`
        // looks for them.
        if (move.contains(direction))
            json[direction.toStdString()] = move.value(direction).toJson();
    }
    json["windowActions"] = family(windowActions, windowActionNames());
    json["navigation"] = family(navigation, navigationNames());
    nlohmann::ordered_json letters = nlohmann::ordered_json::object();
    for (const QString &name : commandNames()) {
        if (tools.contains(name))
            letters[name.toStdString()] = keys::usage(tools.value(name));
    }
    json["tools"] = std::move(letters);
    return json;
}

QString TilingShortcuts::toolLabel(const QString &name, Language language) const
{
    if (toolOverrides.contains(name))
        return toolOverrides.value(name).label();
    // Without an override, the label is the modifier's name, " + ", and the letter, or "?" when
    // the name has no printable letter.
    const std::optional<char> character
        = tools.contains(name) ? keys::toolKeyCharacter(tools.value(name)) : std::nullopt;
    const QString letter = character ? QString(QChar::fromLatin1(*character)) : QStringLiteral("?");
    return TilingToolKeys::keyName(toolModifier, language) + QStringLiteral(" + ") + letter;
}

std::optional<TilingBinding> TilingShortcuts::prefixBinding(PhysicalKey modifier, PhysicalKey letter)
{
    using namespace keys::physical;
    const std::optional<char> character = keys::toolKeyCharacter(letter);
    if (!character)
        return std::nullopt;
    TilingBinding binding {
        *character >= 'A' ? keys::logical::letter(*character) : keys::logical::digit(*character - '0')};
    if (modifier == AltLeft || modifier == AltRight)
        binding.alt = true;
    else if (modifier == ControlLeft || modifier == ControlRight)
        binding.control = true;
    else if (modifier == MetaLeft || modifier == MetaRight)
        binding.meta = true;
    else
        return std::nullopt;
    return binding;
}

std::optional<QString> TilingShortcuts::prefixSignature(PhysicalKey modifier)
{
    // Numpad keys are looked up in the numpad table first. The result is the bare key with no
    // modifiers, the signature that a bare-key override would clash with.
    std::optional<LogicalKey> key = keys::numpadLogicalKey(modifier);
    if (!key)
        key = keys::logicalKeyOfPhysical(modifier);
    if (!key)
        return std::nullopt;
    return TilingBinding {*key}.signature();
}

QStringList TilingShortcuts::toolbarSignatures(const QString &except) const
{
    QStringList result;
    if (const std::optional<QString> prefix = prefixSignature(toolModifier))
        result.append(*prefix);
    for (const QString &name : commandNames()) {
        // Skipping `except` keeps a name that is being edited from clashing with its own current
        // binding.
        if (name == except || !tools.contains(name))
            continue;
        if (toolOverrides.contains(name))
            result.append(toolOverrides.value(name).signature());
        else if (const auto binding = prefixBinding(toolModifier, tools.value(name)))
            result.append(binding->signature());
    }
    return result;
}

bool TilingShortcuts::canUsePrefix(PhysicalKey key) const
{
    const QStringList overrideSignatures = signaturesOf(toolOverrides);
    // A bare-key override equal to the new modifier would fire on the modifier itself.
    if (const std::optional<QString> prefix = prefixSignature(key); prefix && overrideSignatures.contains(*prefix))
        return false;
    const QStringList occupied = chordSignatures() + overrideSignatures;
    for (const QString &name : commandNames()) {
        if (toolOverrides.contains(name) || !tools.contains(name))
            continue;
        const std::optional<TilingBinding> binding = prefixBinding(key, tools.value(name));
        // Each tool on the letter scheme would get a new chord under `key`; any clash with a chord
        // family or an override rules `key` out.
        if (binding && occupied.contains(binding->signature()))
            return false;
    }
    return true;
}

QStringList TilingShortcuts::chordSignatures() const
{
    return signaturesOf(move) + signaturesOf(navigation) + signaturesOf(windowActions);
}

bool TilingShortcuts::lettersClash() const
{
    QSet<std::uint32_t> used;
    for (const QString &name : commandNames()) {
        if (toolOverrides.contains(name) || !tools.contains(name))
            continue;
        // Compared as usage numbers; names with an override are outside the letter scheme and may
        // share a letter.
        const std::uint32_t letter = keys::usage(tools.value(name));
        if (used.contains(letter))
            return true;
        used.insert(letter);
    }
    return false;
}

void TilingShortcuts::pruneOverrides()
{
    // Removing one override gives its name the letter scheme back, which may
    // collide with another override; repeat until nothing changes.
    for (bool removed = true; removed;) {
        removed = false;
        const std::optional<QString> prefix = prefixSignature(toolModifier);
        for (const QString &name : commandNames()) {
            if (!toolOverrides.contains(name))
                continue;
            const QString signature = toolOverrides.value(name).signature();
            // An unset prefix never equals a signature.
            bool clash = prefix == signature;
            for (const QString &other : commandNames()) {
                if (clash)
                    break;
                // Only names still on the letter scheme produce chords that can collide.
                if (other == name || toolOverrides.contains(other) || !tools.contains(other))
                    continue;
                const std::optional<TilingBinding> binding = prefixBinding(toolModifier, tools.value(other));
                clash = binding && binding->signature() == signature;
            }
            if (clash) {
                // The loop walks `commandNames()`, not the map, so removing an entry here is
                // harmless. The passes end because each one either removes an override or changes
                // nothing.
                toolOverrides.remove(name);
                removed = true;
            }
        }
    }
}

} // namespace corvane
