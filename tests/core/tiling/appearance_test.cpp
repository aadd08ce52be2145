/*
 * Tests how TilingAppearance reads, cleans and writes its JSON settings. Each case parses a
 * literal through the local read helper and compares fields. Non-objects give the defaults,
 * accents must be opaque 32-bit integers, opacity is clamped, and the recent-accent list drops the
 * preset, repeats and extras. The last test checks the written key order and a read-back.
 */
#include "core/tiling/tiling_appearance.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace corvane;

namespace {

// Parses the text first, so fromJson gets a JSON value of whatever type the literal spells.
TilingAppearance read(const char *json)
{
    return TilingAppearance::fromJson(nlohmann::json::parse(json));
}

} // namespace

TEST(TilingAppearance, NonObjectsGiveTheDefaults)
{
    // Null, an array, a string and a number each fall back to the defaults, whose window opacity
    // is 0.85.
    for (const char *json : {"null", "[]", "\"x\"", "0.5"}) {
        const TilingAppearance appearance = read(json);
        EXPECT_EQ(appearance, TilingAppearance {}) << json;
        EXPECT_EQ(appearance.windowOpacity, 0.85);
    }
}

TEST(TilingAppearance, AcceptsOnlyOpaqueIntegerAccents)
{
    struct Case {
        const char *json;
        std::optional<std::uint32_t> accent;
    };
    // An accent must be an integer of at most 32 bits with alpha 0xFF. Any other number, type or
    // null leaves it empty.
    const Case cases[] = {
        {R"({"accent":4284960932})", 0xFF6750A4}, // opaque
        {R"({"accent":4278190080})", 0xFF000000}, // opaque black, the lowest
        {R"({"accent":4294967295})", 0xFFFFFFFF}, // opaque white, the highest
        {R"({"accent":2154254500})", std::nullopt}, // 0x8067 50A4: half transparent
        {R"({"accent":4294967296})", std::nullopt}, // beyond 32 bits
        {R"({"accent":-12037980})", std::nullopt}, // negative
        {R"({"accent":4284960932.0})", std::nullopt}, // not an integer
        {R"({"accent":"4284960932"})", std::nullopt}, // text
        {R"({"accent":null})", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read(c.json).accent, c.accent) << c.json;
}

TEST(TilingAppearance, ClampsOpacityAndReadsTheImage)
{
    struct Case {
        const char *json;
        double opacity;
        std::optional<QString> image;
    };
    // Opacity is clamped into 0.35 to 0.95: 1 and 1e300 give 0.95, and 0.1 gives 0.35. A
    // non-number keeps 0.85, and an empty or non-string image gives none.
    const Case cases[] = {
        {R"({"windowOpacity":1})", 0.95, std::nullopt},
        {R"({"windowOpacity":0.1})", 0.35, std::nullopt},
        {R"({"windowOpacity":0.5})", 0.5, std::nullopt},
        {R"({"windowOpacity":"0.5"})", 0.85, std::nullopt},
        {R"({"windowOpacity":1e300})", 0.95, std::nullopt},
        {R"({"windowOpacity":null})", 0.85, std::nullopt},
        {R"({"backgroundImage":""})", 0.85, std::nullopt},
        {R"({"backgroundImage":5})", 0.85, std::nullopt},
        {R"({"backgroundImage":"/home/u/.corvane/wallpaper-1"})", 0.85, "/home/u/.corvane/wallpaper-1"},
    };
    for (const Case &c : cases) {
        const TilingAppearance appearance = read(c.json);
        EXPECT_DOUBLE_EQ(appearance.windowOpacity, c.opacity) << c.json;
        EXPECT_EQ(appearance.backgroundImage, c.image) << c.json;
    }
}

TEST(TilingAppearance, RecentAccentsDropPresetsRepeatsAndExtras)
{
    // The preset, then a custom colour twice, then three more custom colours.
    const TilingAppearance appearance = read(
        R"({"recentAccents":[4284960932, 4278255360, 4278255360, 4294901760, "x", 16711680, 4278190335, 4286611584]})");
    // 4278255360 is 0xFF00FF00. Its repeat, the preset, the string, the non-opaque 16711680 and a
    // fourth custom colour are all dropped, which leaves three.
    const QList<std::uint32_t> expected {0xFF00FF00, 0xFFFF0000, 0xFF0000FF};
    EXPECT_EQ(appearance.recentAccents, expected);
    EXPECT_TRUE(read(R"({"recentAccents":4278255360})").recentAccents.isEmpty());
}

TEST(TilingAppearance, NewestCustomColourGoesFirstAndTheOldestDropsOut)
{
    QList<std::uint32_t> recent {0xFF111111, 0xFF222222, 0xFF333333};
    // Prepending the newest colour and normalizing keeps at most three, so 0xFF333333 falls off
    // the end.
    recent = TilingAppearance::normalizeRecent(QList<std::uint32_t> {0xFF444444} + recent);
    EXPECT_EQ(recent, (QList<std::uint32_t> {0xFF444444, 0xFF111111, 0xFF222222}));
    // Picking a palette colour leaves the list as it was.
    EXPECT_EQ(TilingAppearance::normalizeRecent(QList<std::uint32_t> {0xFFC62828} + recent), recent);
}

TEST(TilingAppearance, WritesKeysInOrderAndReadsBack)
{
    TilingAppearance appearance;
    appearance.backgroundImage = QStringLiteral("/s/wallpaper-17");
    appearance.accent = 0xFF112233;
    appearance.windowOpacity = 0.6;
    appearance.recentAccents = {0xFF112233, 0xFF6750A4, 0xFF445566};
    // The expected text lists the keys in a fixed, non-alphabetical order. The preset 0xFF6750A4
    // is missing from the written recent list.
    EXPECT_EQ(appearance.toJson().dump(),
        R"({"backgroundImage":"/s/wallpaper-17","accent":4279312947,"windowOpacity":0.6,)"
        R"("recentAccents":[4279312947,4282668390]})");
    EXPECT_EQ(TilingAppearance {}.toJson().dump(),
        R"({"backgroundImage":null,"accent":null,"windowOpacity":0.85,"recentAccents":[]})");

    // Reading back gives the normalized recent list, not the one assigned above.
    const TilingAppearance back = TilingAppearance::fromJson(nlohmann::json::parse(appearance.toJson().dump()));
    EXPECT_EQ(back.backgroundImage, appearance.backgroundImage);
    EXPECT_EQ(back.accent, appearance.accent);
    EXPECT_EQ(back.windowOpacity, 0.6);
    EXPECT_EQ(back.recentAccents, TilingAppearance::normalizeRecent(appearance.recentAccents));
}
