#pragma once

#include "core/theme/material_scheme.h"

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

namespace corvane {

// The application's look: a colour scheme from the seed colour plus the
// page, card and field colours, applied as palette and style sheet.
struct Theme {
    bool dark = false;
    ColorScheme scheme;
    QColor page;
    QColor card;
    QColor field;

    static Theme make(bool dark);
    // The theme last applied (light until the first apply).
    static const Theme &current();
    // Applies palette and style sheet to the whole application. With
    // `animate`, every visible window cross-fades from its old look over
    // 200 ms.
    static void apply(bool dark, bool animate = false);

    QColor color(Argb argb) const { return QColor::fromRgba(argb); }
    QString styleSheet() const;
};

inline constexpr int kThemeAnimationMs = 200;

// The interface font's size that reads as text scale 1. Desktops ship 9 to
// 11 point fonts; a user who picks a larger one asks for larger text.
inline constexpr double kNormalTextPointSize = 10.0;

// The text scale a platform font of `pointSize` points asks for: its size
// against the normal one, never below 1 (a smaller font needs no less room).
double textScaleForFont(double pointSize);

// Text scale factor (1 = normal): CORVANE_TEXT_SCALE when set, else what the
// platform's interface font asks for. Tests may fix it; std::nullopt follows the
// platform again.
double textScaleFactor();
void setTextScaleFactor(std::optional<double> factor);

// Widget roles used by the style sheet.
void markCard(QWidget *widget); // rounded card
void setButtonVariant(QWidget *button, const char *variant); // filled, outlined, text, tonal, icon
void setTextRole(QWidget *label, const char *role); // e.g. "title", "caption", "error"

QString cssColor(const QColor &color);

} // namespace corvane
