#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QAbstractButton;

namespace corvane {

// Material Icons, drawn from the icon font compiled into the program.
// `name` is the icon's ligature name ("folder_open"); unknown names give an
// empty icon. Without a colour the icon follows the widget's text colour.
QIcon materialIcon(const QString &name, const QColor &color = {});
QString materialGlyph(const QString &name); // the font character, or empty
QString materialIconFamily(); // loads the font on first use

// Puts the icon `name` on `button` in the colour of the button's own label,
// kept in step when a style sheet, a theme or the enabled state changes it
// (a filled button's label is not the page's text colour).
void setButtonGlyph(QAbstractButton *button, const QString &name);

} // namespace corvane
