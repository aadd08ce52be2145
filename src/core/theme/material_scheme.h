#pragma once

#include <QtGlobal>

namespace corvane {

// Colours are 0xAARRGGBB. Kept free of QtGui so the colour math can be
// tested in the core library.
using Argb = quint32;

// Hue/chroma/tone colour: hue and chroma from CAM16 under standard sRGB
// viewing conditions, tone = CIE L*.
struct Hct {
    double hue = 0;
    double chroma = 0;
    double tone = 0;

    static Hct fromArgb(Argb argb);
    // The closest displayable colour with this hue and tone: chroma is
    // reduced until the colour fits in sRGB.
    static Argb toArgb(double hue, double chroma, double tone);
};

double lstarFromArgb(Argb argb);

// A hue and chroma from which any tone 0..100 can be taken.
struct TonalPalette {
    double hue = 0;
    double chroma = 0;
    Argb tone(double t) const { return Hct::toArgb(hue, chroma, t); }
};

// The colour roles the widgets use, generated from one seed colour.
struct ColorScheme {
    bool dark = false;
    Argb primary, onPrimary, primaryContainer, onPrimaryContainer;
    Argb secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    Argb tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    Argb error, onError, errorContainer, onErrorContainer;
    Argb background, onBackground;
    Argb surface, onSurface, surfaceVariant, onSurfaceVariant;
    Argb surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh, surfaceContainerHighest;
    Argb outline, outlineVariant, shadow, scrim;
    Argb inverseSurface, onInverseSurface, inversePrimary;

    static ColorScheme fromSeed(Argb seed, bool dark);
};

inline constexpr Argb kSeedColor = 0xFF9B87F5;

} // namespace corvane
