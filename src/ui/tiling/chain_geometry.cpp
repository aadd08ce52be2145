/*
 * Lays out the tiling chain from the layout and canvas size: each visible group gets the same
 * extent along the chain, holds one window or two split across it by the layout's vertical ratio,
 * and is followed by a divider when there are several groups. oriented swaps along and across into
 * x and y, so one computation serves both rows and columns. dockZone sorts a point inside a window
 * into one of five drop zones by its fraction of the size, and dockPreviewRect gives the rectangle
 * that zone highlights.
 */
#include "ui/tiling/chain_geometry.h"

#include <algorithm>

namespace corvane::tiling {

namespace {

// A rectangle given along and across the chain.
QRectF oriented(bool rows, double along, double across, double alongExtent, double acrossExtent)
{
    // In rows the chain runs down, so along is y and across is x; in columns along is x.
    return rows ? QRectF(across, along, acrossExtent, alongExtent) : QRectF(along, across, alongExtent, acrossExtent);
}

} // namespace

double groupExtent(double canvasExtent, int visibleGroups, double horizontal, bool rows)
{
    // A lone group always fills the canvas, whatever the horizontal ratio.
    if (visibleGroups == 1)
        return canvasExtent;
    // Example: canvas 1000 in columns with ratio 0.4 gives max(400, 460) = 460.
    return std::max(horizontal * canvasExtent, rows ? kMinGroupExtentRows : kMinGroupExtentColumns);
}

ChainGeometry chainGeometry(const TilingLayout &layout, QSizeF size, double offset)
{
    ChainGeometry chain;
    chain.rows = layout.rows();
    chain.canvasExtent = chain.rows ? size.height() : size.width();
    const double cross = chain.rows ? size.width() : size.height();
    chain.visibleGroups = layout.groups();
    const int count = int(chain.visibleGroups.size());
    // With no visible groups, groupExtent and contentExtent stay 0 and items stays empty; only
    // rows and canvasExtent are set.
    if (count == 0)
        return chain;
    chain.groupExtent = groupExtent(chain.canvasExtent, count, layout.horizontal(), chain.rows);
    chain.contentExtent = chain.groupExtent * count;
    chain.scrolls = chain.contentExtent > chain.canvasExtent;
    // A lone group has no trailing divider, so its windows take the whole extent along.
    const double divider = count > 1 ? kDividerThickness : 0;

    for (int position = 0; position < count; ++position) {
        const double start = position * chain.groupExtent;
        const double end = start + chain.groupExtent;
        // Only groups overlapping [offset, offset + canvas) are built. Example: extent 460, canvas
        // 1000, offset 500 skips position 0 ([0, 460)) and position 4 (starts at 1840 ≥ 1500),
        // keeps 1 to 3.
        if (end <= offset || start >= offset + chain.canvasExtent)
            continue;
        // Layout group g owns the window slots 2g and 2g+1.
        const int g = chain.visibleGroups.at(position);
        ChainGroup item;
        item.group = g;
        item.position = position;
        item.crossExtent = cross;
        item.rect = oriented(chain.rows, start, 0, chain.groupExtent, cross);
        const double body = chain.groupExtent - divider;
        const QString first = layout.at(2 * g);
        const QString second = layout.at(2 * g + 1);
        if (!first.isEmpty() && !second.isEmpty()) {
            // The ratio defaults to 0.5 for a group without one. Example: cross 600 gives share
            // 295, a divider from 295 to 305, and the second window from 305 with 295.
            const double share = layout.vertical().value(g, 0.5) * (cross - kDividerThickness);
            item.windows.append({2 * g, first, oriented(chain.rows, start, 0, body, share)});
            item.dividers.append({g, true, oriented(chain.rows, start, share, body, kDividerThickness)});
            const double rest = share + kDividerThickness;
            item.windows.append({2 * g + 1, second, oriented(chain.rows, start, rest, body, cross - rest)});
        } else {
            // With one slot filled, that window alone takes the whole cross extent.
            const int slot = first.isEmpty() ? 2 * g + 1 : 2 * g;
            item.windows.append({slot, layout.at(slot), oriented(chain.rows, start, 0, body, cross)});
        }
        if (count > 1)
            item.dividers.append({g, false, oriented(chain.rows, start + body, 0, kDividerThickness, cross)});
        chain.items.append(item);
    }
    return chain;
}

// An empty size would divide by zero, so it counts as the centre. The along bands (first and last
// 18 %) are tested before the across bands, so they win at corners.
QString dockZone(QPointF position, QSizeF size, bool rows)
{
    if (size.isEmpty())
        return QStringLiteral("center");
    const double x = position.x() / size.width();
    const double y = position.y() / size.height();
    const double along = rows ? y : x;
    const double across = rows ? x : y;
    if (along < 0.18)
        return QStringLiteral("before");
    if (along > 0.82)
        return QStringLiteral("after");
    if (across < 0.35)
        return QStringLiteral("first");
    if (across > 0.65)
        return QStringLiteral("second");
    return QStringLiteral("center");
}

// before and after cover a quarter along the chain at either end; first and second cover half
// across; anything else covers the whole window.
QRectF dockPreviewRect(const QString &zone, QSizeF size, bool rows)
{
    const double w = size.width();
    const double h = size.height();
    if (zone == QLatin1String("before"))
        return rows ? QRectF(0, 0, w, h * 0.25) : QRectF(0, 0, w * 0.25, h);
    if (zone == QLatin1String("after"))
        return rows ? QRectF(0, h * 0.75, w, h * 0.25) : QRectF(w * 0.75, 0, w * 0.25, h);
    if (zone == QLatin1String("first"))
        return rows ? QRectF(0, 0, w * 0.5, h) : QRectF(0, 0, w, h * 0.5);
    if (zone == QLatin1String("second"))
        return rows ? QRectF(w * 0.5, 0, w * 0.5, h) : QRectF(0, h * 0.5, w, h * 0.5);
    return QRectF(0, 0, w, h);
}

} // namespace corvane::tiling
