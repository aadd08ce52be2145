// Painting the branch graph: the view repaints its rows (lines, nodes and
// each row's text block) whenever it scrolls, resizes or the theme changes.
// A full repaint of the 60 rows of a long history has one frame, 16 ms.
#include "ui/common/theme.h"
#include "ui/views/graph_view.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

QString hashOf(int i)
{
    return QStringLiteral("%1").arg(i, 40, 16, QLatin1Char('0'));
}

// `lanes` lines of history side by side, each commit's first parent `lanes`
// rows further down, every seventh commit also merging its neighbour, and
// every ninth carrying branch and tag decorations.
QList<corvane::GitGraphRow> longHistory(int rows, int lanes)
{
    const QDateTime date = QDateTime::fromString(QStringLiteral("2026-01-02T03:04:05Z"), Qt::ISODate);
    QList<corvane::GitGraphRow> history;
    history.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        corvane::GitGraphRow row;
        row.hash = hashOf(i);
        if (i + lanes < rows)
            row.parents.append(hashOf(i + lanes));
        if (i % 7 == 0 && i + 1 < rows)
            row.parents.append(hashOf(i + 1));
        row.subject
            = QStringLiteral("Change %1: adjust the parser so that long subjects are cut with an ellipsis").arg(i);
        row.author = QStringLiteral("Test Author");
        row.date = date;
        if (i % 9 == 0)
            row.refs = QStringLiteral("(origin/topic-%1, topic-%1, tag: v0.%1)").arg(i);
        history.append(row);
    }
    return history;
}

QList<corvane::DeletedBranchEvent> someDeletedBranches()
{
    return {{QStringLiteral("/repo"), QStringLiteral("old-topic"), hashOf(12), QString()},
        {QStringLiteral("/repo"), QStringLiteral("spike"), hashOf(30), QString()}};
}

void paintInto(QImage &image, const corvane::GraphTimeline &timeline, const corvane::GraphColors &colors, QRect exposed)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    corvane::paintGraph(painter, corvane::GraphPaintInput {timeline, colors, image.size(), exposed});
}

// Every row at once, as when the dialog first shows a tall window.
void paintSixtyRows(benchmark::State &state)
{
    const corvane::GraphTimeline timeline(longHistory(2000, int(state.range(0))), someDeletedBranches());
    const corvane::GraphColors colors = corvane::GraphColors::fromTheme(corvane::Theme::make(false));
    QImage image(1000, timeline.height(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        paintInto(image, timeline, colors, {});
    state.counters["lanes"] = timeline.layout().laneCount();
}
BENCHMARK(paintSixtyRows)->Arg(1)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond);

// One window's worth of rows in the middle, as on every scroll step.
void paintVisibleRows(benchmark::State &state)
{
    const corvane::GraphTimeline timeline(longHistory(2000, int(state.range(0))), someDeletedBranches());
    const corvane::GraphColors colors = corvane::GraphColors::fromTheme(corvane::Theme::make(false));
    QImage image(1000, timeline.height(), QImage::Format_ARGB32_Premultiplied);
    const QRect window(0, 20 * corvane::graph::kRowHeight + 40, 1000, 660);
    for (auto _ : state)
        paintInto(image, timeline, colors, window);
}
BENCHMARK(paintVisibleRows)->Arg(4)->Unit(benchmark::kMillisecond);

// A new snapshot: the timeline (layout and maps) is rebuilt, then painted.
void rebuildAndPaint(benchmark::State &state)
{
    const QList<corvane::GitGraphRow> history = longHistory(2000, 4);
    const QList<corvane::DeletedBranchEvent> deleted = someDeletedBranches();
    const corvane::GraphColors colors = corvane::GraphColors::fromTheme(corvane::Theme::make(false));
    QImage image(1000, corvane::graph::kMaxRows * corvane::graph::kRowHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const corvane::GraphTimeline timeline(history, deleted);
        paintInto(image, timeline, colors, {});
    }
}
BENCHMARK(rebuildAndPaint)->Unit(benchmark::kMillisecond);

} // namespace
