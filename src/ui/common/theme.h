#pragma once

#include "core/theme/material_scheme.h"

#include <QColor>
#include <QString>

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

// Text scale factor of the platform (1 = normal); settable for tests.
double textScaleFactor();
void setTextScaleFactor(double factor);

// Widget roles used by the style sheet.
void markCard(QWidget *widget); // rounded card
void setButtonVariant(QWidget *button, const char *variant); // filled, outlined, text, tonal, icon
void setTextRole(QWidget *label, const char *role); // e.g. "title", "caption", "error"

QString cssColor(const QColor &color);

} // namespace corvane
