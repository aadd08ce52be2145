/*
 * Draws a commit history as coloured lanes with one text block per row, and hosts it in a
 * scrollable card and in a dialog. GraphTimeline keeps the rows, capped at graph::kMaxRows. It
 * indexes them by hash, counts children per parent hash and gathers deleted branch names per
 * commit. paintGraph paints links, then nodes, then text blocks for the rows the exposed rectangle
 * touches. GraphCanvas holds references to the timeline, select handler and menu entries that
 * BranchGraphView owns, so setGraph, setOnSelect and setMenuEntries each replace that value and
 * then call refresh. showGraphDialog wraps each commit action so the dialog is accepted before the
 * action runs.
 */
#include "ui/views/graph_view.h"

#include "ui/common/context_menus.h"
#include "ui/common/icons.h"
#include "ui/common/keyboard_dialog.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvane {

namespace {

using graph::kLaneWidth;
using graph::kRowHeight;

// Half a row is where a node's centre sits in its strip and where a link leaves the child's row; a
// quarter row is the height of the control points of each bend.
constexpr double kHalfRow = kRowHeight / 2.0;
constexpr double kQuarterRow = kRowHeight / 4.0;
constexpr double kNodeRadius = 5.5;
constexpr double kMergeNodeSide = 12;
constexpr double kMergeNodeCorner = 2;
constexpr double kRingRadius = 7.5;
constexpr double kRingWidth = 1.5;
constexpr double kLineWidth = 2.5;
constexpr double kHashGap = 7;
constexpr double kTagRowGap = 4;
constexpr double kTagRowHeight = 20;
constexpr double kTagPaddingX = 6;
constexpr double kTagPaddingY = 2;
constexpr double kTagSpacing = 5;
constexpr double kTagCorner = 6;

// The centre of a lane's column: lane 2 lies at 2·kLaneWidth + kLaneWidth/2.
double laneX(int lane)
{
    return lane * kLaneWidth + kLaneWidth / 2.0;
}

// Scales the alpha the colour already has rather than replacing it: an alpha of 0.8 with 0.3 gives
// 0.24.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

// One reference of git's decoration in the interface's words: "HEAD -> main"
// is the current branch, "tag: v1" a tag (git spells both the same in every
// language, and neither can be part of a reference's name).
QString referenceLabel(const QString &piece)
{
    // Any other piece, such as a remote branch, is returned unchanged by the last line.
    static const QLatin1String current("HEAD -> ");
    static const QLatin1String tag("tag: ");
    if (piece.startsWith(current))
        return uiText(QStringLiteral("graphCurrentBranch")).arg(piece.mid(current.size()));
    if (piece.startsWith(tag))
        return uiText(QStringLiteral("graphTag")).arg(piece.mid(tag.size()));
    return piece;
}

// The text of git's decoration "(HEAD -> main, origin/main, tag: v1)" as one
// label per reference, in git's order.
QStringList referenceLabels(const QString &refs)
{
    // All parentheses are removed before splitting, so "(HEAD -> main, tag: v1)" yields "HEAD ->
    // main" and " tag: v1", and trimming drops the space. An empty decoration gives one empty
    // piece, which is skipped, so the result is empty.
    QString bare = refs;
    bare.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    QStringList labels;
    for (const QString &piece : bare.split(QLatin1Char(','))) {
        const QString label = piece.trimmed();
        if (!label.isEmpty())
            labels.append(referenceLabel(label));
    }
    return labels;
}

// The fonts of the subject, hash, author-and-date line and labels. Layout and painting must
// measure with the same fonts, or the label rows found by pointer handling would not match the
// painted ones.
struct DetailFonts {
    QFont subject;
    QFont hash;
    QFont meta;
    QFont tag;

    DetailFonts()
    {
        subject.setPointSizeF(12);
        subject.setWeight(QFont::DemiBold);
        hash = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        hash.setPointSizeF(10);
        meta.setPointSizeF(10);
        tag.setPointSizeF(9);
        tag.setWeight(QFont::DemiBold);
    }
};

// The link from a child's node into its lane, down the lane and into the
// parent's node: it bends in the lower half of the child's row and the upper
// half of the parent's row, so straight runs never cross a node.
QPainterPath linkPath(QPointF child, int edgeLane, QPointF parent, int parentRow)
{
    // The first curve runs from the child's centre to the edge lane at the bottom of the child's
    // row. A straight run then goes down to the top of the parent's row, and a second curve enters
    // the parent's centre. When the edge lane is the child's own lane, the first curve is
    // vertical.
    const double mx = laneX(edgeLane);
    const double parentTop = parentRow * kRowHeight;
    QPainterPath path(child);
    path.cubicTo(child.x(), child.y() + kQuarterRow, mx, child.y() + kQuarterRow, mx, child.y() + kHalfRow);
    path.lineTo(mx, parentTop);
    path.cubicTo(mx, parentTop + kQuarterRow, parent.x(), parentTop + kQuarterRow, parent.x(), parent.y());
    return path;
}

// Walks every row, not only the exposed ones, since a link from a row above the exposed range can
// cross it. A link is skipped only when its span misses [firstRow, lastRow]. For example, row 3 to
// parent row 10 is still drawn for exposed rows 5–7, because 10 ≥ 5 and 3 ≤ 7.
void paintLinks(QPainter &painter, const GraphPaintInput &input, int firstRow, int lastRow)
{
    const GraphTimeline &timeline = input.timeline;
    const QList<int> &lanes = timeline.layout().rowLanes();
    for (int row = 0; row < timeline.rowCount(); ++row) {
        const GitGraphRow &commit = timeline.rows().at(row);
        const QPointF node = timeline.nodeCentre(row);
        for (int j = 0; j < commit.parents.size(); ++j) {
            const QString &parentHash = commit.parents.at(j);
            const int parentRow = timeline.rowOf(parentHash);
            // A negative row means the parent hash is not among the kept rows.
            if (parentRow < 0) {
                // The history goes on below the rows shown: a stub to the
                // bottom of the strip says so for the first parent only.
                if (j != 0 || row < firstRow || row > lastRow)
                    continue;
                painter.setPen(QPen(input.colors.lane(lanes.at(row)), kLineWidth, Qt::SolidLine, Qt::RoundCap));
                // The stub ends at the bottom of the child's row, clamped to the canvas height.
                const double bottom = std::min(node.y() + kHalfRow, double(input.size.height()));
                painter.drawLine(node, QPointF(node.x(), bottom));
                continue;
            }
            if (std::max(row, parentRow) < firstRow || std::min(row, parentRow) > lastRow)
                continue;
            // The layout may give a lane for this child–parent pair; without one, the child's own
            // lane is used, so the link runs straight down.
            const int edgeLane = timeline.layout().edgeLane(commit.hash, parentHash).value_or(lanes.at(row));
            painter.setPen(QPen(input.colors.lane(edgeLane), kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(linkPath(node, edgeLane, timeline.nodeCentre(parentRow), parentRow));
        }
    }
}

// A merge is a small rounded square and any other commit a disc; both are filled with the row's
// lane colour, with no outline. An unfilled ring is then drawn around either shape.
void paintNode(QPainter &painter, const GraphTimeline &timeline, const GraphColors &colors, int row)
{
    const QPointF centre = timeline.nodeCentre(row);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.lane(timeline.layout().rowLanes().at(row)));
    if (timeline.isMerge(row)) {
        const QRectF square(
            centre.x() - kMergeNodeSide / 2, centre.y() - kMergeNodeSide / 2, kMergeNodeSide, kMergeNodeSide);
        painter.drawRoundedRect(square, kMergeNodeCorner, kMergeNodeCorner);
    } else {
        painter.drawEllipse(centre, kNodeRadius, kNodeRadius);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colors.ring, kRingWidth));
    painter.drawEllipse(centre, kRingRadius, kRingRadius);
}

// Where the parts of one row's text block stand, centred vertically in its
// strip; painting and pointer handling share it.
struct DetailsGeometry {
    double subjectTop = 0;
    double metaTop = 0;
    double metaHeight = 0;
    QRectF tags; // the label row; empty when the row has no labels
};

// Stacks the subject, the hash-and-meta line and the optional label row, and centres the stack in
// the area. For example, with an area from 100 of height 60, a subject of 18, a meta line of 15
// and labels taking 4 + 20: the stack is 57, so subjectTop is 101.5, metaTop 119.5 and the label
// row starts at 138.5. A stack taller than the area starts above it and is cut by the clip in
// paintDetails.
DetailsGeometry detailsGeometry(const GraphRowDetails &details, const DetailFonts &fonts, QRectF area)
{
    const double subjectHeight = QFontMetricsF(fonts.subject).height();
    DetailsGeometry geometry;
    geometry.metaHeight = std::max(QFontMetricsF(fonts.hash).height(), QFontMetricsF(fonts.meta).height());
    const double tagsHeight = details.tags.isEmpty() ? 0 : kTagRowGap + kTagRowHeight;
    geometry.subjectTop = area.top() + (area.height() - subjectHeight - geometry.metaHeight - tagsHeight) / 2;
    geometry.metaTop = geometry.subjectTop + subjectHeight;
    if (!details.tags.isEmpty())
        geometry.tags
            = QRectF(area.left(), geometry.metaTop + geometry.metaHeight + kTagRowGap, area.width(), kTagRowHeight);
    return geometry;
}

// The label's text advance plus kTagPaddingX on each side.
double tagWidth(const GraphTag &tag, const QFontMetricsF &metrics)
{
    return metrics.horizontalAdvance(tag.text) + 2 * kTagPaddingX;
}

// How far a label row reaches past its visible width; it scrolls that far.
double tagOverflowOf(const QList<GraphTag> &tags, const QFont &font, double visibleWidth)
{
    const QFontMetricsF metrics(font);
    double width = 0;
    for (const GraphTag &tag : tags)
        width += tagWidth(tag, metrics) + kTagSpacing;
    return std::max(0.0, width - visibleWidth);
}

// The labels in one row scrolled `offset` pixels to the left; the painter
// already clips to the text block, so the labels at either end are cut
// where the row ends.
void paintTags(QPainter &painter, const QList<GraphTag> &tags, const QFont &font, QRectF rowArea, double offset)
{
    const QFontMetricsF metrics(font);
    // The box is the text height plus padding, but never taller than the label row, and it is
    // centred in that row.
    const double height = std::min(metrics.height() + 2 * kTagPaddingY, kTagRowHeight);
    const double top = rowArea.top() + (kTagRowHeight - height) / 2;
    // The offset is clamped here as well, so a stored offset that has gone out of range paints as
    // the nearest end.
    double x = rowArea.left() - std::clamp(offset, 0.0, tagOverflowOf(tags, font, rowArea.width()));
    painter.setFont(font);
    for (const GraphTag &tag : tags) {
        // Once a label starts past the right edge, every later label does too.
        if (x >= rowArea.right())
            break;
        const QRectF box(x, top, tagWidth(tag, metrics), height);
        x = box.right() + kTagSpacing;
        // A label scrolled wholly off the left is not drawn, but x has already advanced past it.
        if (box.right() <= rowArea.left())
            continue;
        painter.setPen(QPen(withAlpha(tag.color, 0.3), 1));
        painter.setBrush(withAlpha(tag.color, 0.12));
        // The half-pixel inset keeps the 1-pixel outline inside the box.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kTagCorner, kTagCorner);
        painter.setPen(tag.color);
        painter.drawText(box, Qt::AlignCenter, tag.text);
    }
    painter.setBrush(Qt::NoBrush);
}

// The text block of one row, centred vertically in its strip.
void paintDetails(QPainter &painter, const GraphRowDetails &details, const GraphColors &colors,
    const DetailFonts &fonts, QRectF area, double tagOffset)
{
    // The width is zero or negative when the canvas is no wider than the graph column.
    if (area.width() <= 0)
        return;
    const QFontMetricsF subjectMetrics(fonts.subject);
    const QFontMetricsF hashMetrics(fonts.hash);
    const QFontMetricsF metaMetrics(fonts.meta);
    const DetailsGeometry geometry = detailsGeometry(details, fonts, area);

    // Save and restore keep the clip to this row's block from reaching the next row.
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setFont(fonts.subject);
    painter.setPen(colors.onSurface);
    painter.drawText(QPointF(area.left(), geometry.subjectTop + subjectMetrics.ascent()),
        subjectMetrics.elidedText(details.subject, Qt::ElideRight, area.width()));

    const double y = geometry.metaTop;
    const double metaHeight = geometry.metaHeight;
    // The hash and the author-and-date text use different fonts. Each is centred on its own within
    // the shared metaHeight.
    const double baseline = y + (metaHeight - hashMetrics.height()) / 2 + hashMetrics.ascent();
    painter.setFont(fonts.hash);
    painter.setPen(colors.primary);
    painter.drawText(QPointF(area.left(), baseline), details.shortHash);
    // The meta text starts after the hash plus kHashGap and is elided to the width left. That
    // width is floored at 0 when the hash alone fills the row.
    const double metaLeft = area.left() + hashMetrics.horizontalAdvance(details.shortHash) + kHashGap;
    painter.setFont(fonts.meta);
    painter.setPen(colors.onSurfaceVariant);
    painter.drawText(QPointF(metaLeft, y + (metaHeight - metaMetrics.height()) / 2 + metaMetrics.ascent()),
        metaMetrics.elidedText(details.authorAndDate, Qt::ElideRight, std::max(0.0, area.right() - metaLeft)));

    if (!details.tags.isEmpty())
        paintTags(painter, details.tags, fonts.tag, geometry.tags, tagOffset);
    painter.restore();
}

// The text block of `row` on a canvas `width` wide.
QRectF detailsArea(const GraphTimeline &timeline, int row, double width)
{
    // The block runs from the graph column to the canvas's right edge, inset by kDetailsMargin at
    // the top and bottom of the row strip. Painting, label hit tests and the partial repaint in
    // setTagScroll all use this rectangle.
    const int textLeft = timeline.columnWidth();
    return QRectF(
        textLeft, row * kRowHeight + graph::kDetailsMargin, width - textLeft, kRowHeight - 2 * graph::kDetailsMargin);
}

} // namespace

// Keeps the events in their order and matches the repository by exact string equality.
QList<DeletedBranchEvent> deletedBranchesOf(const QList<DeletedBranchEvent> &events, const QString &repositoryPath)
{
    QList<DeletedBranchEvent> matching;
    for (const DeletedBranchEvent &event : events)
        if (event.repository == repositoryPath)
            matching.append(event);
    return matching;
}

// The first lane colour follows the theme's primary colour; the others are fixed values.
GraphColors GraphColors::fromTheme(const Theme &theme)
{
    const ColorScheme &s = theme.scheme;
    GraphColors colors;
    colors.lanes = {theme.color(s.primary), QColor::fromRgba(0xFF65A7FF), QColor::fromRgba(0xFFED76BD),
        QColor::fromRgba(0xFF51D6A5), QColor::fromRgba(0xFFFFBA57), QColor::fromRgba(0xFFC18BFF)};
    colors.ring = theme.color(s.outlineVariant);
    colors.primary = theme.color(s.primary);
    colors.tertiary = theme.color(s.tertiary);
    colors.error = theme.color(s.error);
    colors.onSurface = theme.color(s.onSurface);
    colors.onSurfaceVariant = theme.color(s.onSurfaceVariant);
    return colors;
}

// Rows past graph::kMaxRows are dropped before anything else uses them. For a duplicated hash, the
// later row's index wins. Child counts are kept for every parent hash, including parents that are
// not among the rows. Several deleted names for one commit are kept in event order.
GraphTimeline::GraphTimeline(QList<GitGraphRow> rows, const QList<DeletedBranchEvent> &deletedBranches)
    : m_rows(rows.mid(0, graph::kMaxRows))
    , m_layout(m_rows)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        m_rowIndex.insert(m_rows.at(i).hash, i);
        for (const QString &parent : m_rows.at(i).parents)
            ++m_childCount[parent];
    }
    for (const DeletedBranchEvent &event : deletedBranches)
        m_deletedNames[event.hash].append(event.branch);
}

// For lane 1 and row 3: (laneX(1), 3·kRowHeight + kHalfRow).
QPointF GraphTimeline::nodeCentre(int lane, int row)
{
    return {laneX(lane), row * kRowHeight + kHalfRow};
}

// The labels come in a fixed order: merge, branch point, deleted branches, then git's references.
// Scroll offsets and overflow follow that order. Without a date, authorAndDate ends with the
// separator.
GraphRowDetails GraphTimeline::details(int row, const GraphColors &colors) const
{
    const GitGraphRow &commit = m_rows.at(row);
    GraphRowDetails details;
    details.subject = commit.subject;
    // The short hash is the first seven characters of the full hash.
    details.shortHash = commit.hash.left(7);
    const QString date = commit.date ? commit.date->toLocalTime().toString(QStringLiteral("yyyy-MM-dd")) : QString();
    details.authorAndDate = commit.author + QStringLiteral(" · ") + date;
    if (isMerge(row))
        details.tags.append({uiText(QStringLiteral("merge2")), colors.tertiary});
    if (isBranchPoint(row))
        details.tags.append({uiText(QStringLiteral("branchPoint")), colors.tertiary});
    for (const QString &name : deletedNames(commit.hash))
        details.tags.append({uiText(QStringLiteral("Удалена: ") + name), colors.error});
    for (const QString &label : referenceLabels(commit.refs))
        details.tags.append({label, colors.primary});
    return details;
}

// An empty exposed rectangle means the whole canvas. Rows come from integer division; with a row
// height of 30, an exposed bottom at 299 ends at row 9. Links are painted first so nodes cover
// their ends, and text blocks come last.
void paintGraph(QPainter &painter, const GraphPaintInput &input)
{
    const GraphTimeline &timeline = input.timeline;
    if (timeline.rowCount() == 0)
        return;
    const QRect exposed = input.exposed.isEmpty() ? QRect(QPoint(0, 0), input.size) : input.exposed;
    const int firstRow = std::max(0, exposed.top() / kRowHeight);
    const int lastRow = std::min(timeline.rowCount() - 1, exposed.bottom() / kRowHeight);
    // This happens when the exposed part lies wholly below the last row.
    if (firstRow > lastRow)
        return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    paintLinks(painter, input, firstRow, lastRow);
    for (int row = firstRow; row <= lastRow; ++row)
        paintNode(painter, timeline, input.colors, row);

    const DetailFonts fonts;
    for (int row = firstRow; row <= lastRow; ++row) {
        // Offsets are read by hash without clamping; paintTags clamps them.
        const double offset = input.tagScroll ? input.tagScroll->value(timeline.rows().at(row).hash, 0) : 0;
        paintDetails(painter, timeline.details(row, input.colors), input.colors, fonts,
            detailsArea(timeline, row, input.size.width()), offset);
    }
    painter.restore();
}

namespace {

// The painted timeline; tall enough for every row, so the scroll area
// around it decides what is exposed and only those rows are painted. A row
// of labels wider than the text block scrolls sideways on its own: with a
// horizontal wheel or Shift and the wheel, or by dragging it.
class GraphCanvas : public QWidget {
    Q_OBJECT

public:
    // Holds references to members of the owning BranchGraphView. Replacements of those members are
    // seen at once, but height, cursor and focus policy only follow after refresh.
    GraphCanvas(const GraphTimeline &timeline, const BranchGraphView::SelectHandler &onSelect,
        const QList<CommitMenuEntry> &menuEntries, QWidget *parent)
        : QWidget(parent)
        , m_timeline(timeline)
        , m_onSelect(onSelect)
        , m_menuEntries(menuEntries)
    {
        setObjectName(QStringLiteral("graph-canvas"));
    }

    void refresh()
    {
        // Offsets of commits no longer in the timeline are dropped, so the map does not keep stale
        // hashes across graph changes.
        m_tagScroll.removeIf(
            [this](QHash<QString, double>::iterator entry) { return m_timeline.rowOf(entry.key()) < 0; });
        // The canvas is as tall as every row, so the surrounding scroll area does the vertical
        // scrolling.
        setFixedHeight(m_timeline.height());
        setCursor(m_onSelect ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // Rows that can be picked, or that have a menu, are reached with the
        // keyboard too.
        setFocusPolicy(rowsReachable() ? Qt::StrongFocus : Qt::NoFocus);
        // The keyboard's row is kept by hash and is forgotten when that commit is gone.
        if (m_timeline.rowOf(m_currentHash) < 0)
            m_currentHash.clear();
        update();
    }

    // The row the keyboard stands on, or -1.
    int currentRow() const { return m_currentHash.isEmpty() ? -1 : m_timeline.rowOf(m_currentHash); }

    // Clamped to the overflow at the current width, which shrinks when the canvas widens.
    // Out-of-range rows give 0.
    double tagScroll(int row) const
    {
        if (row < 0 || row >= m_timeline.rowCount())
            return 0;
        return std::clamp(m_tagScroll.value(m_timeline.rows().at(row).hash, 0), 0.0, tagOverflow(row));
    }

    double tagOverflow(int row) const
    {
        if (row < 0 || row >= m_timeline.rowCount())
            return 0;
        // The theme colours are only needed to build the details; the overflow depends on the
        // label texts and the width.
        const GraphRowDetails details = m_timeline.details(row, GraphColors::fromTheme(Theme::current()));
        return tagOverflowOf(details.tags, m_fonts.tag, tagRow(row, details).width());
    }

    QRectF tagRow(int row) const
    {
        if (row < 0 || row >= m_timeline.rowCount())
            return {};
        return tagRow(row, m_timeline.details(row, GraphColors::fromTheme(Theme::current())));
    }

protected:
    // The keyboard's row is shaded more strongly while the canvas has focus (0.16 against 0.08).
    // The shade is filled before the graph so the graph paints over it.
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const GraphColors colors = GraphColors::fromTheme(Theme::current());
        if (const int row = currentRow(); row >= 0 && rowsReachable()) {
            const Theme &theme = Theme::current();
            QColor shade = theme.color(theme.scheme.primary);
            shade.setAlphaF(hasFocus() ? 0.16f : 0.08f);
            painter.fillRect(QRect(0, row * kRowHeight, width(), kRowHeight), shade);
        }
        paintGraph(painter, GraphPaintInput {m_timeline, colors, size(), event->rect(), &m_tagScroll});
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        const int rows = m_timeline.rowCount();
        // The keypad modifier is ignored so arrow and Enter keys on the numeric keypad count as
        // plain.
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
        const bool plain = modifiers == Qt::NoModifier;
        const int row = currentRow();
        // The menu key and Shift+F10 open the menu of the keyboard's row.
        const bool menuKey = (event->key() == Qt::Key_Menu && plain)
            || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
        // With no current row, the menu opens for the first row (-1 raised to 0).
        if (menuKey && !m_menuEntries.isEmpty() && rows > 0) {
            openMenu(std::max(row, 0), QPoint());
            event->accept();
            return;
        }
        // Unhandled keys go to the base class and so reach the surrounding widgets.
        if (!rowsReachable() || rows == 0 || !plain)
            return QWidget::keyPressEvent(event);
        switch (event->key()) {
        case Qt::Key_Down:
            // From no row (-1), Down goes to row 0; on the last row it stays there.
            setCurrentRow(std::min(row + 1, rows - 1));
            break;
        case Qt::Key_Up:
            // From no row, Up gives max(-2, 0) = 0.
            setCurrentRow(std::max(row - 1, 0));
            break;
        case Qt::Key_Home:
            setCurrentRow(0);
            break;
        case Qt::Key_End:
            setCurrentRow(rows - 1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter picks the row when there is a select handler; otherwise it opens the menu,
            // which does nothing when there are no entries.
            if (m_onSelect)
                pick(std::max(row, 0));
            else
                openMenu(std::max(row, 0), QPoint());
            break;
        default:
            return QWidget::keyPressEvent(event);
        }
        event->accept();
    }

    void focusInEvent(QFocusEvent *event) override
    {
        // Gaining focus without a row puts the keyboard on the first row, so the shade and arrow
        // keys have a starting point.
        if (currentRow() < 0 && m_timeline.rowCount() > 0)
            setCurrentRow(0);
        update();
        QWidget::focusInEvent(event);
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        // Repaints so the shade drops to its unfocused strength.
        update();
        QWidget::focusOutEvent(event);
    }

    void wheelEvent(QWheelEvent *event) override
    {
        // Pixel deltas are used when the device gives them. Otherwise the angle delta, in eighths
        // of a degree (120 a notch), is halved.
        QPoint delta = event->pixelDelta();
        if (delta.isNull())
            delta = event->angleDelta() / 2; // 60 pixels a notch
        int sideways = delta.x();
        // Shift turns a vertical wheel into a sideways one: one notch gives 60, so a row scrolled
        // to 80 moves to 20.
        if (sideways == 0 && (event->modifiers() & Qt::ShiftModifier))
            sideways = delta.y();
        const int row = scrollableTagRowAt(event->position());
        if (sideways == 0 || row < 0)
            return QWidget::wheelEvent(event); // the list scrolls
        setTagScroll(row, tagScroll(row) - sideways);
        event->accept();
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // A drag can only start with the left button over a label row that overflows. Otherwise
        // m_dragRow is -1, and tagScroll(-1) returns 0.
        m_dragRow = event->button() == Qt::LeftButton ? scrollableTagRowAt(event->position()) : -1;
        m_dragged = false;
        m_dragStartX = event->position().x();
        m_dragStartScroll = tagScroll(m_dragRow);
        QWidget::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_dragRow < 0 || !(event->buttons() & Qt::LeftButton))
            return QWidget::mouseMoveEvent(event);
        const double moved = event->position().x() - m_dragStartX;
        // Moves shorter than the platform's drag distance do not start a drag, so a slightly shaky
        // press still counts as a click on release.
        if (!m_dragged && std::abs(moved) < QApplication::startDragDistance())
            return;
        m_dragged = true;
        // The offset is measured from the press: starting from a scroll of 50, moving the pointer
        // 30 pixels to the right gives 20.
        setTagScroll(m_dragRow, m_dragStartScroll - moved);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release that ends a drag never picks a row.
        const bool dragged = std::exchange(m_dragged, false);
        m_dragRow = -1;
        if (dragged || !m_onSelect || event->button() != Qt::LeftButton)
            return QWidget::mouseReleaseEvent(event);
        const QPoint at = event->position().toPoint();
        // If the row height were 40 and the margin 4, y = 123 would give row 3 at 3 pixels in.
        // That lies inside the top margin and is ignored, as are clicks in the graph column.
        const int row = at.y() / kRowHeight;
        const int inRow = at.y() % kRowHeight;
        if (at.x() < m_timeline.columnWidth() || row < 0 || row >= m_timeline.rowCount()
            || inRow < graph::kDetailsMargin || inRow >= kRowHeight - graph::kDetailsMargin)
            return;
        pick(row);
    }

    void contextMenuEvent(QContextMenuEvent *event) override
    {
        const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
        // A keyboard request uses the current row, or the first row when there is none.
        const int row = byMouse ? event->pos().y() / kRowHeight : std::max(currentRow(), 0);
        if (m_menuEntries.isEmpty() || row < 0 || row >= m_timeline.rowCount())
            return QWidget::contextMenuEvent(event);
        openMenu(row, byMouse ? event->globalPos() : QPoint());
        event->accept();
    }

private:
    bool rowsReachable() const { return m_onSelect || !m_menuEntries.isEmpty(); }

    // The commit menu of `row` at `globalPos`, or below the row when that is null.
    void openMenu(int row, QPoint globalPos)
    {
        if (m_menuEntries.isEmpty())
            return;
        // Making the row current first moves the shade and scrolls the row into sight. A null
        // position anchors the menu at the graph column's edge, just below the row.
        setCurrentRow(row);
        const GitGraphRow &commit = m_timeline.rows().at(row);
        QMenu *menu = commitMenu(m_menuEntries, GitCommit {commit.hash, commit.subject, commit.author, commit.date},
            QStringLiteral("graph-commit-menu"), this);
        const QPoint at
            = globalPos.isNull() ? mapToGlobal(QPoint(m_timeline.columnWidth(), (row + 1) * kRowHeight)) : globalPos;
        menu->popup(at);
    }

    void setCurrentRow(int row)
    {
        // The index must be a valid row; every caller passes one within [0, rowCount).
        m_currentHash = m_timeline.rows().at(row).hash;
        update();
        // The scroll area around the canvas keeps the row in sight.
        if (QWidget *viewport = parentWidget()) {
            // The canvas sits in the scroll area's viewport, so the scroll area is the viewport's
            // parent. The row's middle is kept in sight with a margin of one row.
            if (auto *area = qobject_cast<QScrollArea *>(viewport->parentWidget()))
                area->ensureVisible(0, row * kRowHeight + kRowHeight / 2, 0, kRowHeight);
        }
    }

    void pick(int row)
    {
        setCurrentRow(row);
        const GitGraphRow &commit = m_timeline.rows().at(row);
        // The handler may rebuild this view; hand it a copy.
        const BranchGraphView::SelectHandler onSelect = m_onSelect;
        onSelect(GitCommit {commit.hash, commit.subject, commit.author, commit.date});
    }

    QRectF tagRow(int row, const GraphRowDetails &details) const
    {
        // Uses the same geometry as painting, so hit tests match what is drawn.
        return detailsGeometry(details, m_fonts, detailsArea(m_timeline, row, width())).tags;
    }

    // The row whose label row lies under `at` and does not fit, or -1.
    int scrollableTagRowAt(QPointF at) const
    {
        // The negative y check is needed because integer division would map y = -5 to row 0.
        const int row = int(at.y()) / kRowHeight;
        if (at.y() < 0 || row >= m_timeline.rowCount())
            return -1;
        return tagRow(row).contains(at) && tagOverflow(row) > 0 ? row : -1;
    }

    void setTagScroll(int row, double offset)
    {
        // Clamping before storing keeps stored offsets within [0, overflow] at the current width.
        // Only this row's text block is repainted.
        const double clamped = std::clamp(offset, 0.0, tagOverflow(row));
        m_tagScroll.insert(m_timeline.rows().at(row).hash, clamped);
        update(detailsArea(m_timeline, row, width()).toAlignedRect());
    }

    // These are references to the owning view's members, so the canvas must not outlive the view;
    // it is its grandchild.
    const GraphTimeline &m_timeline;
    const BranchGraphView::SelectHandler &m_onSelect;
    const QList<CommitMenuEntry> &m_menuEntries;
    const DetailFonts m_fonts;
    // By commit hash, so a refresh keeps where each row was scrolled.
    QHash<QString, double> m_tagScroll;
    // The drag's row (-1 when none), whether it has passed the drag distance, and the pointer x
    // and offset at the press.
    int m_dragRow = -1;
    bool m_dragged = false;
    double m_dragStartX = 0;
    double m_dragStartScroll = 0;
    // Stored by hash so the keyboard's row survives setGraph as long as its commit is still
    // listed.
    QString m_currentHash;
};

} // namespace

// The timeline starts empty so the canvas can take references to it. Resizing the widget makes the
// canvas follow the viewport's width, and the horizontal scroll bar is off because wide label rows
// scroll on their own. The final setGraph shows the hint and refreshes the canvas.
BranchGraphView::BranchGraphView(QWidget *parent)
    : QFrame(parent)
    , m_timeline({}, {})
{
    markCard(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Viewport and canvas stay unfilled so the card's background shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *canvas = new GraphCanvas(m_timeline, m_onSelect, m_menuEntries, m_scroll);
    canvas->setAutoFillBackground(false);
    m_scroll->setWidget(canvas);
    layout->addWidget(m_scroll);
    m_empty = new QLabel(this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    QFont hintFont = m_empty->font();
    hintFont.setPointSizeF(12);
    m_empty->setFont(hintFont);
    m_empty->setStyleSheet(
        QStringLiteral("color: %1;").arg(cssColor(Theme::current().color(Theme::current().scheme.onSurfaceVariant))));
    layout->addWidget(m_empty);
    setGraph({}, {});
}

QWidget *BranchGraphView::canvas() const
{
    return m_scroll->widget();
}

double BranchGraphView::tagScroll(int row) const
{
    // The cast holds because the constructor installs a GraphCanvas as the scroll area's widget.
    return static_cast<GraphCanvas *>(m_scroll->widget())->tagScroll(row);
}

double BranchGraphView::tagOverflow(int row) const
{
    return static_cast<GraphCanvas *>(m_scroll->widget())->tagOverflow(row);
}

QRect BranchGraphView::tagRowRect(int row) const
{
    return static_cast<GraphCanvas *>(m_scroll->widget())->tagRow(row).toAlignedRect();
}

bool BranchGraphView::showsEmptyHint() const
{
    return !m_empty->isHidden();
}

// The hint is shown whenever there are no rows; `loading` only chooses its text.
void BranchGraphView::setGraph(
    const QList<GitGraphRow> &rows, const QList<DeletedBranchEvent> &deletedBranches, bool loading)
{
    // Assigning into the member the canvas refers to means the canvas only needs refresh, not a
    // new timeline.
    m_timeline = GraphTimeline(rows, deletedBranches);
    const bool empty = m_timeline.rowCount() == 0;
    m_empty->setText(uiText(
        loading ? QStringLiteral("historyIsLoading") : QStringLiteral("branchHistoryWillAppearAfterTheFirstCommit")));
    m_empty->setVisible(empty);
    m_scroll->setVisible(!empty);
    static_cast<GraphCanvas *>(m_scroll->widget())->refresh();
}

void BranchGraphView::setOnSelect(SelectHandler onSelect)
{
    m_onSelect = std::move(onSelect);
    static_cast<GraphCanvas *>(m_scroll->widget())->refresh();
}

void BranchGraphView::setMenuEntries(QList<CommitMenuEntry> entries)
{
    m_menuEntries = std::move(entries);
    static_cast<GraphCanvas *>(m_scroll->widget())->refresh();
}

// Adds an entry only for an action that is set, with cherry-pick first. Cherry-pick also needs a
// clean repository with no operation in progress, and only it carries a reason shown when it is
// disabled. Checkout needs only an idle state and a repository.
QList<CommitMenuEntry> graphMenuEntries(const RepositorySnapshot *repository, bool busy, GraphActions actions)
{
    QList<CommitMenuEntry> entries;
    if (actions.cherryPick) {
        CommitMenuEntry cherryPick;
        cherryPick.objectName = QStringLiteral("graph-cherry-pick");
        cherryPick.text = uiText(QStringLiteral("cherryPick"));
        cherryPick.action = std::move(actions.cherryPick);
        cherryPick.enabled = !busy && repository && repository->clean && !repository->operationInProgress();
        cherryPick.disabledReason = uiText(QStringLiteral("cherryPickOff"));
        entries.append(cherryPick);
    }
    if (actions.checkout) {
        CommitMenuEntry checkout;
        checkout.objectName = QStringLiteral("graph-checkout");
        checkout.text = uiText(QStringLiteral("checkoutCommit"));
        checkout.action = std::move(actions.checkout);
        checkout.enabled = !busy && repository;
        entries.append(checkout);
    }
    return entries;
}

QPointer<KeyboardDialog> showGraphDialog(QWidget *parent, const RepositorySnapshot &repository,
    const QList<DeletedBranchEvent> &deletedBranches, GraphActions actions)
{
    auto *dialog = new KeyboardDialog(parent);
    dialog->setObjectName(QStringLiteral("graph-dialog"));
    dialog->setWindowTitle(uiText(QStringLiteral("branchGraph")));
    dialog->layout()->setContentsMargins(20, 20, 20, 20);
    dialog->resize(1000, 700);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(uiText(QStringLiteral("branchGraph")), content);
    setTextRole(title, "title");
    header->addWidget(title, 1);
    auto *close = new QToolButton(content);
    close->setObjectName(QStringLiteral("graph-close"));
    setButtonGlyph(close, QStringLiteral("close"));
    setIconButtonLabel(close, uiText(QStringLiteral("close")));
    QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
    header->addWidget(close);
    column->addLayout(header);
    auto *view = new BranchGraphView(content);
    view->setObjectName(QStringLiteral("branch-graph"));
    view->setGraph(repository.graph, deletedBranchesOf(deletedBranches, repository.path), !repository.historyLoaded);
    // The wrapped actions check this guarded pointer, so they do nothing to the dialog once it has
    // been deleted.
    QPointer<KeyboardDialog> handle(dialog);
    // The graph stands for the repository as it was: once a commit's action
    // is chosen, the dialog gives way to it.
    const auto closingFirst = [handle](CommitAction action) -> CommitAction {
        if (!action)
            return {};
        return [handle, action](const GitCommit &commit) {
            if (handle)
                handle->accept();
            action(commit);
        };
    };
    GraphActions closing {closingFirst(std::move(actions.cherryPick)), closingFirst(std::move(actions.checkout))};
    // The dialog's entries are never marked busy.
    view->setMenuEntries(graphMenuEntries(&repository, false, std::move(closing)));
    column->addWidget(view, 1);
    dialog->setContent(content);

    // The returned handle becomes null once the dialog is deleted.
    showDialog(QPointer<QDialog>(dialog));
    return handle;
}

} // namespace corvane

#include "graph_view.moc"
