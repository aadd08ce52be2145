#pragma once

class QStyle;

namespace corvane {

// The platform's style with flat scroll bars: an opaque track and thumb in
// the palette's colours and no arrow buttons. Gradient scroll bars cost a
// hand-off to Qt's paint threads per bar and there are many of them on
// screen, every one repainted when the tiled windows move.
QStyle *makeFlatScrollBarStyle();

// The thickness of a scroll bar and the shortest its thumb gets.
inline constexpr int kScrollBarExtent = 12;
inline constexpr int kScrollBarThumbMin = 24;

} // namespace corvane
