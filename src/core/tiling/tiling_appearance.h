#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>

namespace corvane {

// How the tiling mode looks: wallpaper, accent colour, window opacity and the
// custom accents picked recently. Colours are 32-bit ARGB values.
struct TilingAppearance {
    static constexpr double defaultWindowOpacity = 0.85;
    static constexpr double minWindowOpacity = 0.35;
    static constexpr double maxWindowOpacity = 0.95;
    static constexpr qsizetype maxRecentAccents = 3;
    // The palette offered before any custom colour, in display order.
    static constexpr std::array<std::uint32_t, 9> presetAccents {
        0xFFC62828,
        0xFFEF6C00,
        0xFFFDD835,
        0xFF2E7D32,
        0xFF03A9F4,
        0xFF1565C0,
        0xFF6750A4,
        0xFF000000,
        0xFFFFFFFF,
    };

    std::optional<QString> backgroundImage; // a copy inside the settings folder once chosen in the dialog
    std::optional<std::uint32_t> accent; // always opaque (alpha 0xFF)
    double windowOpacity = defaultWindowOpacity;
    QList<std::uint32_t> recentAccents; // newest first, no presets, at most three

    // Tolerant: any value gives a valid appearance; each field falls back to
    // its default on its own.
    static TilingAppearance fromJson(const nlohmann::json &value);
    nlohmann::ordered_json toJson() const;

    // Drops presets and repeats, keeps the first three others in order.
    static QList<std::uint32_t> normalizeRecent(const QList<std::uint32_t> &colours);
    static bool isPreset(std::uint32_t colour);

    bool operator==(const TilingAppearance &) const = default;
};

} // namespace corvane
