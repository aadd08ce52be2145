/*
 * A QLayout that places items left to right and wraps them onto new lines. One walk over the
 * items, arrange, serves both heightForWidth, which only measures, and setGeometry, which also
 * places them. sizeHint assumes everything fits on one line; minimumSize is the largest single
 * item. The layout deletes the items it still holds when it is destroyed.
 */
#include "ui/common/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace corvane {

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , m_horizontalSpacing(horizontalSpacing)
    , m_verticalSpacing(verticalSpacing)
{
    // Margins start at zero; the size methods and arrange still subtract whatever margins are set
    // later.
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // Items taken out with takeAt belong to the caller and are not deleted here.
    qDeleteAll(m_items);
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // An index out of range gives null, which is how QLayout callers detect the end of the items.
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    // A zero-height rectangle with apply off only measures how tall the items would be at this
    // width.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One line holding everything: what the layout would like when there is room.
    int width = 0;
    int height = 0;
    bool first = true;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width() + (first ? 0 : m_horizontalSpacing);
        height = std::max(height, hint.height());
        first = false;
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // The size is the hint clamped between the item's minimum and maximum, then narrowed to
        // the available width, but never below the item's minimum width.
        QSize size = item->sizeHint().boundedTo(item->maximumSize()).expandedTo(item->minimumSize());
        size.setWidth(std::min(size.width(), std::max(area.width(), item->minimumSize().width())));
        // A new line starts only when the current line already holds an item, so an item wider
        // than the area sits alone on its own line. In a 200 px area, with x at 120 and an item 90
        // px wide, 120 + 90 = 210 > 200, so the item wraps.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + m_verticalSpacing;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        // Spacing follows every item; a gap after the last item on a line does not change the
        // height.
        x += size.width() + m_horizontalSpacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    const QMargins m = contentsMargins();
    // The height runs from the top of the rectangle to the bottom of the last line, plus the
    // bottom margin. The top margin is already counted because y started at area.y().
    return y + lineHeight - rect.y() + m.bottom();
}

} // namespace corvane
