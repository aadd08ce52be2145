// Any bytes must read as a keyboard map without conflicts that survives
// being written and read again unchanged.
#include "core/tiling/tiling_shortcuts.h"

#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using corvane::TilingBinding;
using corvane::TilingShortcuts;
using corvane::TilingToolKeys;
namespace keys = corvane::keys;

namespace {

// Aborting makes libFuzzer record the current input as a crash.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Every entry of a chord family is present, usable and unique. A family
// that was read must also stay clear of the families read before it; a
// family left at its defaults may overlap them (activation lets the earlier
// family win).
void requireChords(const QMap<QString, TilingBinding> &family, const QMap<QString, TilingBinding> &fallback,
    const QStringList &names, QSet<QString> &taken)
{
    // With the sizes equal and each listed name present, the family can hold no extra key.
    require(family.size() == names.size());
    // A family equal to its defaults counts as unread, so it is exempt from clashing with earlier
    // families.
    const bool read = family != fallback;
    QSet<QString> own;
    for (const QString &name : names) {
        require(family.contains(name));
        const TilingBinding binding = family.value(name);
        require(binding.usable());
        // A duplicate signature inside one family aborts whether the family was read or defaulted.
        require(!own.contains(binding.signature()));
        require(!read || !taken.contains(binding.signature()));
        own.insert(binding.signature());
    }
    // Chords join taken only after the whole family passes, so a family is never checked against
    // itself through taken.
    taken.unite(own);
}

void requireValid(const TilingShortcuts &shortcuts)
{
    // Default-constructed shortcuts give each family's fallback; the call order move, navigation,
    // window actions decides which family counts as earlier.
    const TilingShortcuts defaults;
    QSet<QString> chords;
    requireChords(shortcuts.move, defaults.move, TilingShortcuts::moveDirections(), chords);
    requireChords(shortcuts.navigation, defaults.navigation, TilingShortcuts::navigationNames(), chords);
    requireChords(shortcuts.windowActions, defaults.windowActions, TilingShortcuts::windowActionNames(), chords);

    require(TilingToolKeys::toolModifiers().contains(shortcuts.toolModifier));
    // When the tool modifier alone forms a chord, no override may use that signature.
    const std::optional<QString> lonePrefix = TilingShortcuts::prefixSignature(shortcuts.toolModifier);

    const QStringList &names = TilingShortcuts::commandNames();
    require(shortcuts.tools.size() == names.size());
    QSet<QString> overrides;
    // Each override must name a known command, be usable in the toolbar, and differ from every
    // chord, from the other overrides, from the two arrow bindings built here and from the lone
    // prefix.
    for (auto it = shortcuts.toolOverrides.constBegin(); it != shortcuts.toolOverrides.constEnd(); ++it) {
        require(names.contains(it.key()));
        const QString signature = it.value().signature();
        require(it.value().toolbarUsable());
        require(!chords.contains(signature) && !overrides.contains(signature));
        require(signature != TilingBinding {keys::logical::ArrowLeft, false, true}.signature());
        require(signature != TilingBinding {keys::logical::ArrowRight, false, true}.signature());
        require(lonePrefix != signature);
        overrides.insert(signature);
    }
    // Letters are compared by usage code; a command with an override skips this check, so its
    // letter may repeat.
    QSet<std::uint32_t> letters;
    for (const QString &name : names) {
        require(shortcuts.tools.contains(name));
        const keys::PhysicalKey letter = shortcuts.tools.value(name);
        require(keys::isToolKey(letter));
        if (shortcuts.toolOverrides.contains(name))
            continue;
        require(!letters.contains(keys::usage(letter)));
        letters.insert(keys::usage(letter));
        // When the modifier and letter form a chord, that chord must not equal an override's
        // signature.
        if (const auto chord = TilingShortcuts::prefixBinding(shortcuts.toolModifier, letter))
            require(!overrides.contains(chord->signature()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    nlohmann::json value = nlohmann::json::parse(data, data + size, nullptr, false);
    // Unparsable bytes become JSON null, so fromJson still runs and must still return a valid
    // keyboard map.
    if (value.is_discarded())
        value = nullptr;

    const TilingShortcuts shortcuts = TilingShortcuts::fromJson(value);
    requireValid(shortcuts);

    const std::string written = shortcuts.toJson().dump();
    const TilingShortcuts again = TilingShortcuts::fromJson(nlohmann::json::parse(written));
    // Equal maps and an identical second dump together show that a write and read loses nothing.
    require(again == shortcuts);
    require(again.toJson().dump() == written);
    return 0;
}
