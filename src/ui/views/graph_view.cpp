#include "ui/views/graph_view.h"

#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/dialogs/keyboard_dialog.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {

namespace {

using graph::kLaneWidth;
using graph::kRowHeight;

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

double laneX(int lane)
{
    return lane * kLaneWidth + kLaneWidth / 2.0;
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

// The text of git's decoration "(HEAD -> main, origin/main, tag: v1)" as one
// label per reference, in git's order.
QStringList referenceLabels(const QString &refs)
{
    QString bare = refs;
    bare.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    QStringList labels;
    for (const QString &piece : bare.split(QLatin1Char(','))) {
        const QString label = piece.trimmed();
        if (!label.isEmpty())
            labels.append(label);
    }
    return labels;
}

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
    const double mx = laneX(edgeLane);
    const double parentTop = parentRow * kRowHeight;
    QPainterPath path(child);
    path.cubicTo(child.x(), child.y() + kQuarterRow, mx, child.y() + kQuarterRow, mx, child.y() + kHalfRow);
    path.lineTo(mx, parentTop);
    path.cubicTo(mx, parentTop + kQuarterRow, parent.x(), parentTop + kQuarterRow, parent.x(), parent.y());
    return path;
}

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
            if (parentRow < 0) {
                // The history goes on below the rows shown: a stub to the
                // bottom of the strip says so for the first parent only.
                if (j != 0 || row < firstRow || row > lastRow)
                    continue;
                painter.setPen(QPen(input.colors.lane(lanes.at(row)), kLineWidth, Qt::SolidLine, Qt::RoundCap));
                const double bottom = std::min(node.y() + kHalfRow, double(input.size.height()));
                painter.drawLine(node, QPointF(node.x(), bottom));
                continue;
            }
            if (std::max(row, parentRow) < firstRow || std::min(row, parentRow) > lastRow)
                continue;
            const int edgeLane = timeline.layout().edgeLane(commit.hash, parentHash).value_or(lanes.at(row));
            painter.setPen(QPen(input.colors.lane(edgeLane), kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(linkPath(node, edgeLane, timeline.nodeCentre(parentRow), parentRow));
        }
    }
}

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

void paintTags(QPainter &painter, const QList<GraphTag> &tags, const QFont &font, QRectF rowArea)
{
    const QFontMetricsF metrics(font);
    const double height = std::min(metrics.height() + 2 * kTagPaddingY, kTagRowHeight);
    const double top = rowArea.top() + (kTagRowHeight - height) / 2;
    double x = rowArea.left();
    painter.setFont(font);
    for (const GraphTag &tag : tags) {
        if (x >= rowArea.right())
            break;
        const QRectF box(x, top, metrics.horizontalAdvance(tag.text) + 2 * kTagPaddingX, height);
        painter.setPen(QPen(withAlpha(tag.color, 0.3), 1));
        painter.setBrush(withAlpha(tag.color, 0.12));
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kTagCorner, kTagCorner);
        painter.setPen(tag.color);
        painter.drawText(box, Qt::AlignCenter, tag.text);
        x = box.right() + kTagSpacing;
    }
    painter.setBrush(Qt::NoBrush);
}

// The text block of one row, centred vertically in its strip.
void paintDetails(
    QPainter &painter, const GraphRowDetails &details, const GraphColors &colors, const DetailFonts &fonts, QRectF area)
{
    if (area.width() <= 0)
        return;
    const QFontMetricsF subjectMetrics(fonts.subject);
    const QFontMetricsF hashMetrics(fonts.hash);
    const QFontMetricsF metaMetrics(fonts.meta);
    const double subjectHeight = subjectMetrics.height();
    const double metaHeight = std::max(hashMetrics.height(), metaMetrics.height());
    const double tagsHeight = details.tags.isEmpty() ? 0 : kTagRowGap + kTagRowHeight;
    double y = area.top() + (area.height() - subjectHeight - metaHeight - tagsHeight) / 2;

    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setFont(fonts.subject);
    painter.setPen(colors.onSurface);
    painter.drawText(QPointF(area.left(), y + subjectMetrics.ascent()),
        subjectMetrics.elidedText(details.subject, Qt::ElideRight, area.width()));
    y += subjectHeight;

    const double baseline = y + (metaHeight - hashMetrics.height()) / 2 + hashMetrics.ascent();
    painter.setFont(fonts.hash);
    painter.setPen(colors.primary);
    painter.drawText(QPointF(area.left(), baseline), details.shortHash);
    const double metaLeft = area.left() + hashMetrics.horizontalAdvance(details.shortHash) + kHashGap;
    painter.setFont(fonts.meta);
    painter.setPen(colors.onSurfaceVariant);
    painter.drawText(QPointF(metaLeft, y + (metaHeight - metaMetrics.height()) / 2 + metaMetrics.ascent()),
        metaMetrics.elidedText(details.authorAndDate, Qt::ElideRight, std::max(0.0, area.right() - metaLeft)));
    y += metaHeight;

    if (!details.tags.isEmpty())
        paintTags(painter, details.tags, fonts.tag, QRectF(area.left(), y + kTagRowGap, area.width(), kTagRowHeight));
    painter.restore();
}

} // namespace

QList<DeletedBranchEvent> deletedBranchesOf(const QList<DeletedBranchEvent> &events, const QString &repositoryPath)
{
    QList<DeletedBranchEvent> matching;
    for (const DeletedBranchEvent &event : events)
        if (event.repository == repositoryPath)
            matching.append(event);
    return matching;
}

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

QPointF GraphTimeline::nodeCentre(int lane, int row)
{
    return {laneX(lane), row * kRowHeight + kHalfRow};
}

GraphRowDetails GraphTimeline::details(int row, const GraphColors &colors) const
{
    const GitGraphRow &commit = m_rows.at(row);
    GraphRowDetails details;
    details.subject = commit.subject;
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

void paintGraph(QPainter &painter, const GraphPaintInput &input)
{
    const GraphTimeline &timeline = input.timeline;
    if (timeline.rowCount() == 0)
        return;
    const QRect exposed = input.exposed.isEmpty() ? QRect(QPoint(0, 0), input.size) : input.exposed;
    const int firstRow = std::max(0, exposed.top() / kRowHeight);
    const int lastRow = std::min(timeline.rowCount() - 1, exposed.bottom() / kRowHeight);
    if (firstRow > lastRow)
        return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    paintLinks(painter, input, firstRow, lastRow);
    for (int row = firstRow; row <= lastRow; ++row)
        paintNode(painter, timeline, input.colors, row);

    const DetailFonts fonts;
    const int textLeft = timeline.columnWidth();
    for (int row = firstRow; row <= lastRow; ++row) {
        const QRectF area(textLeft, row * kRowHeight + graph::kDetailsMargin, input.size.width() - textLeft,
            kRowHeight - 2 * graph::kDetailsMargin);
        paintDetails(painter, timeline.details(row, input.colors), input.colors, fonts, area);
    }
    painter.restore();
}

namespace {

// The painted timeline; tall enough for every row, so the scroll area
// around it decides what is exposed and only those rows are painted.
class GraphCanvas : public QWidget {
    Q_OBJECT

public:
    GraphCanvas(const GraphTimeline &timeline, const BranchGraphView::SelectHandler &onSelect, QWidget *parent)
        : QWidget(parent)
        , m_timeline(timeline)
        , m_onSelect(onSelect)
    {
        setObjectName(QStringLiteral("graph-canvas"));
    }

    void refresh()
    {
        setFixedHeight(m_timeline.height());
        setCursor(m_onSelect ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const GraphColors colors = GraphColors::fromTheme(Theme::current());
        paintGraph(painter, GraphPaintInput {m_timeline, colors, size(), event->rect()});
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!m_onSelect || event->button() != Qt::LeftButton)
            return QWidget::mouseReleaseEvent(event);
        const QPoint at = event->position().toPoint();
        const int row = at.y() / kRowHeight;
        const int inRow = at.y() % kRowHeight;
        if (at.x() < m_timeline.columnWidth() || row < 0 || row >= m_timeline.rowCount()
            || inRow < graph::kDetailsMargin || inRow >= kRowHeight - graph::kDetailsMargin)
            return;
        const GitGraphRow &commit = m_timeline.rows().at(row);
        // The handler may rebuild this view; hand it a copy.
        const BranchGraphView::SelectHandler onSelect = m_onSelect;
        onSelect(GitCommit {commit.hash, commit.subject, commit.author, commit.date});
    }

private:
    const GraphTimeline &m_timeline;
    const BranchGraphView::SelectHandler &m_onSelect;
};

} // namespace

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
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *canvas = new GraphCanvas(m_timeline, m_onSelect, m_scroll);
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

bool BranchGraphView::showsEmptyHint() const
{
    return !m_empty->isHidden();
}

void BranchGraphView::setGraph(const QList<GitGraphRow> &rows, const QList<DeletedBranchEvent> &deletedBranches)
{
    m_timeline = GraphTimeline(rows, deletedBranches);
    const bool empty = m_timeline.rowCount() == 0;
    m_empty->setText(uiText(QStringLiteral("branchHistoryWillAppearAfterTheFirstCommit")));
    m_empty->setVisible(empty);
    m_scroll->setVisible(!empty);
    static_cast<GraphCanvas *>(m_scroll->widget())->refresh();
}

void BranchGraphView::setOnSelect(SelectHandler onSelect)
{
    m_onSelect = std::move(onSelect);
    static_cast<GraphCanvas *>(m_scroll->widget())->refresh();
}

QPointer<KeyboardDialog> showGraphDialog(
    QWidget *parent, const RepositorySnapshot &repository, const QList<DeletedBranchEvent> &deletedBranches)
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
    close->setIcon(materialIcon(QStringLiteral("close")));
    setIconButtonLabel(close, uiText(QStringLiteral("close")));
    QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
    header->addWidget(close);
    column->addLayout(header);
    auto *view = new BranchGraphView(content);
    view->setObjectName(QStringLiteral("branch-graph"));
    view->setGraph(repository.graph, deletedBranchesOf(deletedBranches, repository.path));
    column->addWidget(view, 1);
    dialog->setContent(content);

    QPointer<KeyboardDialog> handle(dialog);
    showDialog(QPointer<QDialog>(dialog));
    return handle;
}

} // namespace corvane

#include "graph_view.moc"
