#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace corvane {

// Material Icons, drawn from the icon font compiled into the program.
// `name` is the icon's ligature name ("folder_open"); unknown names give an
// empty icon. Without a colour the icon follows the widget's text colour.
QIcon materialIcon(const QString &name, const QColor &color = {});
QString materialGlyph(const QString &name); // the font character, or empty
QString materialIconFamily(); // loads the font on first use

} // namespace corvane
