#pragma once

// The colours of the tiling area: the accent applied over the application
// theme, the toolbar and frame colours, and the window background over a
// wallpaper.

#include "core/tiling/tiling_appearance.h"
#include "ui/common/theme.h"

#include <QColor>
#include <QString>

class QToolButton;
class QWidget;

namespace corvane {

// A flat icon button of the toolbar or a window header: reached by Tab,
// not taking the focus from the window when clicked.
QToolButton *tilingIconButton(QWidget *parent, const QString &objectName, int iconSize);

// Whether text on `color` reads better in white (the colour is dark).
bool isDarkColor(const QColor &color);

// The theme with the accent as primary, secondary and outline colour.
Theme accentTheme(const Theme &base, const TilingAppearance &appearance);

struct TilingColors {
    bool dark = false;
    QColor toolbar; // the accent, else the theme's surface
    QColor onToolbar; // white on a dark toolbar, black on a light one
    QColor frame; // the accent, else white in a dark theme and black in a light one
    QColor primary; // the accent, else the theme's primary colour
    QColor windowBackground; // the page colour, translucent over a wallpaper
    QColor page;
    QColor onPage; // text straight on the canvas

    static TilingColors make(const TilingAppearance &appearance, const Theme &theme);
};

} // namespace corvane
