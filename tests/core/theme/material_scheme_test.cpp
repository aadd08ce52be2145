/*
 * Checks the HCT colour conversion, and the scheme built from a seed colour, against fixed
 * numbers. Three local helpers measure the results: the largest per-channel difference, sRGB
 * relative luminance, and the contrast ratio built on that luminance. The Hct tests cover known
 * primaries, round trips of displayable colours and chroma that no colour can reach. The scheme
 * test checks tones, hue and contrast pairs for both light and dark.
 */
#include "core/theme/material_scheme.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace corvane;

namespace {
// Takes the largest difference over red, green and blue, and ignores alpha; e.g. 0xFF101016
// against 0xFF101116 gives 1.
double channelDistance(Argb a, Argb b)
{
    double worst = 0;
    for (int shift : {16, 8, 0})
        worst = std::max(worst, std::abs(double((a >> shift) & 0xFF) - double((b >> shift) & 0xFF)));
    return worst;
}
double relativeLuminance(Argb c)
{
    // Undoes the sRGB transfer curve: 255 gives 1.0, and values at or below 0.04045 scale
    // linearly.
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin((c >> 16) & 0xFF) + 0.7152 * lin((c >> 8) & 0xFF) + 0.0722 * lin(c & 0xFF);
}
double contrast(Argb a, Argb b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // Divides the lighter luminance by the darker, each with 0.05 added; black on white gives 1.05
    // / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

TEST(Hct, MatchesKnownPrimaries)
{
    struct Case {
        Argb argb;
        double hue, chroma, tone;
    };
    for (const Case &c : {Case {0xFFFF0000, 27.408, 113.358, 53.233}, Case {0xFF00FF00, 142.139, 108.410, 87.737},
             Case {0xFF0000FF, 282.788, 87.230, 32.302}}) {
        const Hct hct = Hct::fromArgb(c.argb);
        EXPECT_NEAR(hct.hue, c.hue, 0.05) << std::hex << c.argb;
        EXPECT_NEAR(hct.chroma, c.chroma, 0.05) << std::hex << c.argb;
        EXPECT_NEAR(hct.tone, c.tone, 0.05) << std::hex << c.argb;
    }
}

TEST(Hct, RoundTripsDisplayableColours)
{
    for (Argb argb : {kSeedColor, 0xFF101016u, 0xFF51D6A5u, 0xFFFFBA57u, 0xFF7F7F7Fu}) {
        const Hct hct = Hct::fromArgb(argb);
        // A tolerance of 1 allows one step of 8-bit rounding per channel.
        EXPECT_LE(channelDistance(Hct::toArgb(hct.hue, hct.chroma, hct.tone), argb), 1.0) << std::hex << argb;
    }
}

TEST(Hct, OutOfGamutChromaKeepsToneAndHue)
{
    // Chroma 200 exists nowhere; the result must still have the asked tone.
    for (double tone : {10.0, 40.0, 80.0, 95.0}) {
        const Argb argb = Hct::toArgb(270.0, 200.0, tone);
        EXPECT_NEAR(lstarFromArgb(argb), tone, 0.6) << tone;
        EXPECT_NEAR(Hct::fromArgb(argb).hue, 270.0, 2.0) << tone;
    }
    // Tone 0 and tone 100 come out as exact opaque black and white, even when chroma is asked for.
    EXPECT_EQ(Hct::toArgb(100, 50, 0), 0xFF000000u);
    EXPECT_EQ(Hct::toArgb(100, 50, 100), 0xFFFFFFFFu);
}

TEST(ColorScheme, SeedSchemeHasTheToneLadderAndReadableContrast)
{
    const double seedHue = Hct::fromArgb(kSeedColor).hue;
    struct Case {
        bool dark;
        double primaryTone, surfaceTone;
    };
    for (const Case &c : {Case {false, 40, 98}, Case {true, 80, 6}}) {
        const ColorScheme s = ColorScheme::fromSeed(kSeedColor, c.dark);
        EXPECT_NEAR(lstarFromArgb(s.primary), c.primaryTone, 0.6);
        EXPECT_NEAR(lstarFromArgb(s.surface), c.surfaceTone, 0.6);
        EXPECT_NEAR(Hct::fromArgb(s.primary).hue, seedHue, 2.0);
        EXPECT_GE(contrast(s.primary, s.onPrimary), 4.5);
        EXPECT_GE(contrast(s.surface, s.onSurface), 7.0);
        EXPECT_GE(contrast(s.errorContainer, s.onErrorContainer), 4.5);
        EXPECT_GT(Hct::fromArgb(s.primary).chroma, 30.0); // a vivid violet, not grey
    }
}
