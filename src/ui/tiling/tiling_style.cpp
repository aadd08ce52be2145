/*
 * Derives the tiling area's colours from the application theme and the optional accent colour.
 * isDarkColor computes a relative luminance from linearized sRGB channels. accentTheme and
 * TilingColors::make use it to choose black or white text on the accent or toolbar, and make falls
 * back to theme colours wherever no accent is set.
 */
#include "ui/tiling/tiling_style.h"

#include <QToolButton>

#include <cmath>

namespace corvane {

namespace {

// Turns one gamma-encoded sRGB channel in 0..1 into linear light: a straight line near black, the
// 2.4 power curve above the 0.03928 knee.
double channel(double value)
{
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

} // namespace

QToolButton *tilingIconButton(QWidget *parent, const QString &objectName, int iconSize)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

bool isDarkColor(const QColor &color)
{
    // Weighted sum of the linear channels, so green counts most and blue least. Black gives 0 and
    // white gives 1.
    const double luminance
        = 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
    // The contrast-based split of light and dark surfaces.
    return (luminance + 0.05) * (luminance + 0.05) <= 0.15;
}

Theme accentTheme(const Theme &base, const TilingAppearance &appearance)
{
    if (!appearance.accent)
        return base;
    Theme theme = base;
    const Argb accent = *appearance.accent;
    // Opaque white text on a dark accent, opaque black text on a light one.
    const Argb onAccent = isDarkColor(QColor::fromRgba(accent)) ? 0xFFFFFFFF : 0xFF000000;
    theme.scheme.primary = accent;
    theme.scheme.secondary = accent;
    theme.scheme.outline = accent;
    theme.scheme.onPrimary = onAccent;
    theme.scheme.onSecondary = onAccent;
    // Keeps the accent's RGB and replaces its alpha with 0x80, so the variant outline is the
    // accent at about half opacity.
    theme.scheme.outlineVariant = (accent & 0x00FFFFFF) | 0x80000000;
    return theme;
}

TilingColors TilingColors::make(const TilingAppearance &appearance, const Theme &theme)
{
    TilingColors colors;
    colors.dark = theme.dark;
    const std::optional<QColor> accent
        = appearance.accent ? std::optional<QColor>(QColor::fromRgba(*appearance.accent)) : std::nullopt;
    colors.toolbar = accent.value_or(theme.color(theme.scheme.surface));
    colors.onToolbar = isDarkColor(colors.toolbar) ? QColor(Qt::white) : QColor(Qt::black);
    colors.frame = accent.value_or(theme.dark ? QColor(Qt::white) : QColor(Qt::black));
    colors.primary = accent.value_or(theme.color(theme.scheme.primary));
    colors.page = theme.page;
    colors.onPage = theme.dark ? QColor(Qt::white) : QColor(Qt::black);
    colors.windowBackground = theme.page;
    // The page colour becomes translucent only when a wallpaper is set; without one it stays as
    // opaque as the theme makes it.
    if (appearance.backgroundImage)
        colors.windowBackground.setAlphaF(float(appearance.windowOpacity));
    return colors;
}

} // namespace corvane
