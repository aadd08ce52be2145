/*
 * Reads and writes the tiling appearance as JSON, with each field read on its own so that one bad
 * value resets only that field to its default. `opaqueColour` and `member` screen the raw values.
 * `normalizeRecent` is used in both directions, so the recent-accent list drops presets and
 * repeats and holds at most `maxRecentAccents` entries whether it was loaded or is being written.
 */
#include "core/tiling/tiling_appearance.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Only integers in the opaque range are colours; a half-transparent accent
// would make the toolbar and frames unreadable over a wallpaper.
std::optional<std::uint32_t> opaqueColour(const nlohmann::json &value)
{
    // Floats such as 4278190080.0 are not number_unsigned and give nullopt. Values below the range
    // are rejected too: 0x7FFFFFFF fails the lower bound.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number >= 0xFF000000u && number <= 0xFFFFFFFFu)
            return static_cast<std::uint32_t>(number);
    }
    // Negative integers are number_integer and never opaque colours.
    return std::nullopt;
}

// The returned pointer points into `object` and is valid only while it lives; it is null when the
// key is absent.
const nlohmann::json *member(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

bool TilingAppearance::isPreset(std::uint32_t colour)
{
    return std::find(presetAccents.begin(), presetAccents.end(), colour) != presetAccents.end();
}

// Stops once three colours are taken. For {preset, A, A, B, C, D} the result is {A, B, C}: the
// preset and the second A are skipped, and D is never looked at.
QList<std::uint32_t> TilingAppearance::normalizeRecent(const QList<std::uint32_t> &colours)
{
    QList<std::uint32_t> taken;
    for (const std::uint32_t colour : colours) {
        if (taken.size() == maxRecentAccents)
            break;
        if (!isPreset(colour) && !taken.contains(colour))
            taken.append(colour);
    }
    return taken;
}

TilingAppearance TilingAppearance::fromJson(const nlohmann::json &value)
{
    TilingAppearance appearance;
    if (!value.is_object())
        return appearance;

    // An empty string leaves `backgroundImage` unset rather than holding an empty path.
    if (const auto *image = member(value, "backgroundImage"); image && image->is_string()) {
        const auto &text = image->get_ref<const std::string &>();
        if (!text.empty())
            appearance.backgroundImage = QString::fromStdString(text);
    }
    // A present but non-colour value leaves the accent unset, the same as a missing key.
    if (const auto *accent = member(value, "accent"))
        appearance.accent = opaqueColour(*accent);
    if (const auto *opacity = member(value, "windowOpacity"); opacity && opacity->is_number()) {
        const double number = opacity->get<double>();
        // A non-number or NaN keeps 0.85. Out-of-range numbers are pulled in: 1.2 becomes 0.95 and
        // 0.1 becomes 0.35.
        if (std::isfinite(number))
            appearance.windowOpacity = std::clamp(number, minWindowOpacity, maxWindowOpacity);
    }
    if (const auto *recent = member(value, "recentAccents"); recent && recent->is_array()) {
        QList<std::uint32_t> colours;
        for (const auto &element : *recent) {
            // Non-colour elements are dropped before normalizing, so they never use up one of the
            // three places.
            if (const auto colour = opaqueColour(element))
                colours.append(*colour);
        }
        appearance.recentAccents = normalizeRecent(colours);
    }
    return appearance;
}

nlohmann::ordered_json TilingAppearance::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // Unset fields are written as null, so every key is present in the output.
    json["backgroundImage"] = backgroundImage ? nlohmann::ordered_json(backgroundImage->toStdString()) : nullptr;
    json["accent"] = accent ? nlohmann::ordered_json(*accent) : nullptr;
    json["windowOpacity"] = windowOpacity;
    auto recent = nlohmann::ordered_json::array();
    // Normalized again on output, so a list that was given a preset or grew past three in memory
    // is still written within the rules.
    for (const std::uint32_t colour : normalizeRecent(recentAccents))
        recent.push_back(colour);
    json["recentAccents"] = std::move(recent);
    return json;
}

} // namespace corvane
