#pragma once

// Where things go on the canvas: the extent of a group, the rectangles of
// the visible groups, their windows and dividers, and the docking zones of a
// window. Pure arithmetic on the layout and the canvas size.

#include "core/tiling/tiling_layout.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <algorithm>

namespace corvane::tiling {

inline constexpr double kMinGroupExtentColumns = 460;
inline constexpr double kMinGroupExtentRows = 340;
inline constexpr double kDividerThickness = 10;
inline constexpr double kGripLength = 36;
inline constexpr double kGripThickness = 4;
inline constexpr double kRatioStep = 0.05;
inline constexpr double kWindowMargin = 3;
inline constexpr double kFrameRadius = 8;
inline constexpr double kActiveBorder = 4;
inline constexpr double kBorder = 2.5;
inline constexpr int kContentMinWidth = 460;
inline constexpr int kToolbarMinWidth = 1100;
inline constexpr int kAnimationMs = 180;
inline constexpr double kEmbeddedMinHeight = 340;
inline constexpr double kPreviewMargin = 6;

// The extent of one group along the chain: the whole canvas for a single
// group, else `horizontal` of it but at least 460 (columns) or 340 (rows).
double groupExtent(double canvasExtent, int visibleGroups, double horizontal, bool rows);

struct ChainWindow {
    int slot = -1;
    QString id;
    QRectF rect; // in chain content coordinates
};

struct ChainDivider {
    int group = -1; // the group it belongs to
    bool betweenSlots = false; // false: after the group, across the chain
    QRectF rect;
};

struct ChainGroup {
    int group = -1; // index in the layout
    int position = -1; // index among the visible groups
    QRectF rect; // the whole item: group and trailing divider
    QList<ChainWindow> windows;
    QList<ChainDivider> dividers;
    double crossExtent = 0; // extent across the chain
};

struct ChainGeometry {
    bool rows = false;
    double canvasExtent = 0; // along the chain
    double groupExtent = 0;
    double contentExtent = 0; // groupExtent × visible groups
    bool scrolls = false; // the groups do not fit
    QList<int> visibleGroups; // the layout's groups with a window
    QList<ChainGroup> items; // only those that meet the viewport

    double maxOffset() const { return std::max(0.0, contentExtent - canvasExtent); }
};

// The chain for a canvas of `size` (the scroll bar's room already taken
// off across the chain) scrolled to `offset`. Only items inside
// [offset, offset + canvas extent) are listed.
ChainGeometry chainGeometry(const TilingLayout &layout, QSizeF size, double offset);

// The drop zone at `position` inside a window of `size`: "before", "after",
// "first", "second" or "center".
QString dockZone(QPointF position, QSizeF size, bool rows);
// The preview of a zone, as a rectangle inside a window of `size` (before
// the preview's own margin).
QRectF dockPreviewRect(const QString &zone, QSizeF size, bool rows);

} // namespace corvane::tiling
