#include "ui/views/graph_view.h"

#include "core/graph/graph_rows.h"
#include "core/localization/localization.h"
#include "support/await.h"
#include "support/qt_printers.h"
#include "support/temp_repo.h"
#include "ui/common/keyboard_dialog.h"
#include "ui/common/theme.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <set>

using namespace corvane;
using corvane::test::await;
using corvane::test::graphRows;
using corvane::test::TempRepo;

namespace {

const QColor kBackground(Qt::white);

class GraphViewTest : public ::testing::Test {
protected:
    void SetUp() override { AppLanguage::setProcessFlags(true, false); }
    void TearDown() override { AppLanguage::setProcessFlags(false, false); }

    GraphColors colors = GraphColors::fromTheme(Theme::make(false));
};

// Paints into an image of `imageSize` (default: the canvas size).
QImage render(
    const GraphTimeline &timeline, const GraphColors &colors, QSize size, QRect exposed = {}, QSize imageSize = {})
{
    QImage image(imageSize.isEmpty() ? size : imageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackground);
    QPainter painter(&image);
    paintGraph(painter, GraphPaintInput {timeline, colors, size, exposed});
    painter.end();
    return image;
}

QColor pixel(const QImage &image, QPointF at)
{
    return image.pixelColor(at.toPoint());
}

// main and a feature line forked from the first commit, merged back with a
// merge commit, so the graph has two lanes and a square node.
std::unique_ptr<TempRepo> mergedRepository()
{
    auto repo = std::make_unique<TempRepo>();
    repo->write("a.txt", "1").commit("first");
    repo->checkoutNew("feature").write("f.txt", "1").commit("feature one").write("f.txt", "2").commit("feature two");
    repo->checkout("main").write("a.txt", "2").commit("main two").write("a.txt", "3").commit("main three");
    repo->git({"merge", "--no-ff", "feature", "-m", "Merge feature"});
    return repo;
}

// A point where only the link from `row` to its parent `j` is drawn: on its
// straight run at a row centre in between, or just below the child's node
// when the link leaves the child straight down.
std::optional<QPointF> linkProbe(const GraphTimeline &timeline, int row, int j, int *edgeLane)
{
    const GitGraphRow &commit = timeline.rows().at(row);
    const int parentRow = timeline.rowOf(commit.parents.at(j));
    const int lane = timeline.layout().rowLanes().at(row);
    *edgeLane = timeline.layout().edgeLane(commit.hash, commit.parents.at(j)).value_or(lane);
    if (parentRow > row + 1)
        return GraphTimeline::nodeCentre(*edgeLane, row + 1);
    if (parentRow == row + 1 && *edgeLane == lane)
        return timeline.nodeCentre(row) + QPointF(0, graph::kRowHeight / 4.0);
    return std::nullopt;
}

} // namespace

TEST_F(GraphViewTest, PaintsNodesAndLinksOfARealMergeInTheirLaneColours)
{
    const auto repo = mergedRepository();
    const RepositorySnapshot snapshot = await(test::makeService()->load(repo->path()));
    const GraphTimeline timeline(snapshot.graph, {});
    ASSERT_EQ(timeline.rowCount(), 6);
    ASSERT_EQ(timeline.layout().laneCount(), 2);
    const QImage image = render(timeline, colors, QSize(700, timeline.height()));

    int merges = 0;
    for (int row = 0; row < timeline.rowCount(); ++row) {
        SCOPED_TRACE(timeline.rows().at(row).subject.toStdString());
        const QPointF centre = timeline.nodeCentre(row);
        const QColor lane = colors.lane(timeline.layout().rowLanes().at(row));
        EXPECT_EQ(pixel(image, centre), lane);
        // Inside a 12 px square but outside a 5.5 px circle (and inside the ring).
        const QColor corner = pixel(image, centre + QPointF(-4, -4));
        if (timeline.isMerge(row)) {
            ++merges;
            EXPECT_EQ(corner, lane);
            EXPECT_EQ(pixel(image, centre + QPointF(3, 3)), lane);
        } else {
            EXPECT_NE(corner, lane);
        }
        // The ring around every node.
        EXPECT_EQ(pixel(image, centre + QPointF(0, -8)), colors.ring);
    }
    EXPECT_EQ(merges, 1);

    std::set<int> probedLanes;
    for (int row = 0; row < timeline.rowCount(); ++row) {
        for (int j = 0; j < timeline.rows().at(row).parents.size(); ++j) {
            int edgeLane = -1;
            if (const std::optional<QPointF> probe = linkProbe(timeline, row, j, &edgeLane)) {
                SCOPED_TRACE("link " + std::to_string(row) + ":" + std::to_string(j));
                EXPECT_EQ(pixel(image, *probe), colors.lane(edgeLane));
                probedLanes.insert(edgeLane);
            }
        }
    }
    EXPECT_EQ(probedLanes, (std::set<int> {0, 1}));
    ASSERT_NE(colors.lane(0), colors.lane(1));
}

TEST_F(GraphViewTest, LanesBeyondTheSixthCycleThroughThePalette)
{
    // Eight branch tips over one root: tip i stands in lane i.
    const GraphTimeline timeline(graphRows("T0:R T1:R T2:R T3:R T4:R T5:R T6:R T7:R R"), {});
    ASSERT_EQ(timeline.layout().laneCount(), 8);
    const QImage image = render(timeline, colors, QSize(900, timeline.height()));
    EXPECT_EQ(pixel(image, timeline.nodeCentre(5)), QColor::fromRgba(0xFFC18BFF));
    EXPECT_EQ(pixel(image, timeline.nodeCentre(6)), colors.primary);
    EXPECT_EQ(pixel(image, timeline.nodeCentre(7)), QColor::fromRgba(0xFF65A7FF));
}

TEST_F(GraphViewTest, KeepsTheNewestSixtyRowsAndStubsTheCutOffParent)
{
    QList<GitGraphRow> history;
    for (int i = 0; i < 70; ++i)
        history.append(GitGraphRow {QString::number(i), {QString::number(i + 1)}, QStringLiteral("c"), {}, {}, {}});
    BranchGraphView view;
    view.setGraph(history, {});
    const GraphTimeline &timeline = view.timeline();
    ASSERT_EQ(timeline.rowCount(), 60);
    EXPECT_EQ(timeline.rows().last().hash, QStringLiteral("59"));
    EXPECT_EQ(view.canvas()->height(), 60 * 88);

    EXPECT_EQ(timeline.layout().edgeLanes().size(), 59);

    // The oldest row's parent is cut off: its line runs to the bottom of its
    // strip, and no further than the canvas.
    const QPointF last = timeline.nodeCentre(59);
    const QImage full = render(timeline, colors, QSize(600, timeline.height()));
    EXPECT_EQ(pixel(full, last + QPointF(0, 30)), colors.primary);
    const QImage cut = render(timeline, colors, QSize(600, int(last.y()) + 20), {}, full.size());
    EXPECT_EQ(pixel(cut, last + QPointF(0, 15)), colors.primary);
    EXPECT_EQ(pixel(cut, last + QPointF(0, 30)), kBackground);
}

TEST_F(GraphViewTest, PaintingOnlyTheExposedRowsMatchesAFullPaintThere)
{
    // Links from rows above run through the exposed band and must be drawn.
    const GraphTimeline timeline(graphRows("M:A,D B:C C:D D:E E"), {});
    const QSize size(500, timeline.height());
    const QImage full = render(timeline, colors, size);
    const QRect band(0, 2 * 88, size.width(), 2 * 88);
    const QImage part = render(timeline, colors, size, band);
    EXPECT_EQ(part.copy(band), full.copy(band));
    EXPECT_EQ(pixel(part, QPointF(10, 10)), kBackground);
}

TEST_F(GraphViewTest, DetailsBlockListsFlagsDeletedBranchesAndReferencesInOrder)
{
    QList<GitGraphRow> rows = graphRows("M:A,B B:A C:A A");
    rows[0].hash = QStringLiteral("0123456789abcdef");
    rows[0].refs = QStringLiteral("(HEAD -> main, origin/main, tag: v1.0)");
    rows[0].date = QDateTime::fromString(QStringLiteral("2024-03-05T12:00:00Z"), Qt::ISODate);
    rows[3].refs = QStringLiteral("(, )");
    const QList<DeletedBranchEvent> events {{"/repo", "topic", "0123456789abcdef", "2024-03-06T10:00:00.000"},
        {"/repo", "old", "A", "2024-03-06T10:00:01.000"}, {"/repo", "again", "0123456789abcdef", "x"}};
    const GraphTimeline timeline(rows, events);

    const GraphRowDetails merge = timeline.details(0, colors);
    EXPECT_EQ(merge.shortHash, QStringLiteral("0123456"));
    EXPECT_EQ(merge.authorAndDate, QStringLiteral("Ann · 2024-03-05"));
    const QList<GraphTag> expected {{"Merge", colors.tertiary}, {"Deleted: topic", colors.error},
        {"Deleted: again", colors.error}, {"Current: main", colors.primary}, {"origin/main", colors.primary},
        {"Tag v1.0", colors.primary}};
    EXPECT_EQ(merge.tags, expected);

    // A is the parent of M, B and C: a branch point; the empty decoration
    // adds nothing. B has no flags at all, so no tag row.
    const GraphRowDetails root = timeline.details(3, colors);
    EXPECT_EQ(root.tags, (QList<GraphTag> {{"Branch point", colors.tertiary}, {"Deleted: old", colors.error}}));
    EXPECT_EQ(root.shortHash, QStringLiteral("A"));
    EXPECT_EQ(root.authorAndDate, QStringLiteral("Ann · "));
    EXPECT_TRUE(timeline.details(1, colors).tags.isEmpty());
}

TEST_F(GraphViewTest, ADeletedBranchIsMarkedOnlyInItsOwnRepository)
{
    TempRepo repo;
    repo.write("a.txt", "1").commit("first").checkoutNew("topic").write("t.txt", "1").commit("topic work");
    const QString hash = repo.head();
    repo.checkout("main");
    repo.git({"branch", "-D", "topic"});
    const RepositorySnapshot snapshot = await(test::makeService()->load(repo.path(), {hash}));
    const QList<DeletedBranchEvent> events {{snapshot.path, "topic", hash, "2026-01-02T10:00:00.000"},
        {snapshot.path + "-other", "elsewhere", hash, "2026-01-02T10:00:01.000"}};

    QPointer<KeyboardDialog> dialog = showGraphDialog(nullptr, snapshot, events);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Branch graph"));
    auto *view = dialog->findChild<BranchGraphView *>();
    ASSERT_NE(view, nullptr);
    const GraphTimeline &timeline = view->timeline();
    const int row = timeline.rowOf(hash);
    ASSERT_GE(row, 0);
    EXPECT_EQ(timeline.details(row, colors).tags, (QList<GraphTag> {{"Deleted: topic", colors.error}}));
    EXPECT_EQ(timeline.details(timeline.rowOf(repo.head()), colors).tags,
        (QList<GraphTag> {{"Current: main", colors.primary}}));

    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 10000));
}

TEST_F(GraphViewTest, EmptyGraphShowsTheHintInstead)
{
    BranchGraphView view;
    view.setGraph({}, {});
    EXPECT_TRUE(view.showsEmptyHint());
    EXPECT_FALSE(view.canvas()->isVisibleTo(&view));
    const auto labels = view.findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(), [](QLabel *label) {
        return label->text() == QStringLiteral("Branch history will appear after the first commit");
    }));
    view.setGraph(graphRows("A"), {});
    EXPECT_FALSE(view.showsEmptyHint());
}

TEST_F(GraphViewTest, ClickingARowSelectsItsCommitOnlyWithAHandler)
{
    QList<GitGraphRow> rows = graphRows("C:B B:A A");
    rows[1].date = QDateTime::fromString(QStringLiteral("2024-03-05T12:00:00Z"), Qt::ISODate);
    BranchGraphView view;
    view.resize(700, 400);
    view.setGraph(rows, {});
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QWidget *canvas = view.canvas();
    const int textX = view.timeline().columnWidth() + 40;

    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(textX, 88 + 44)); // no handler: nothing to call

    QList<GitCommit> selected;
    view.setOnSelect([&](const GitCommit &commit) { selected.append(commit); });
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(textX, 88 + 44));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(5, 44)); // the lane column is not clickable
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first(), (GitCommit {"B", "subject of B", "Ann", rows[1].date}));
}

namespace {

void wheel(QWidget *target, QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWheelEvent event(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), angle, Qt::NoButton, modifiers,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

TEST_F(GraphViewTest, ReferenceLabelsThatDoNotFitScrollSideways)
{
    QList<GitGraphRow> rows = graphRows("C:B B:A A");
    rows[0].refs = QStringLiteral("(HEAD -> main, origin/main, tag: v1.0, tag: v1.1, tag: release-candidate-2024, "
                                  "origin/feature/a-rather-long-branch-name, origin/feature/another-long-one)");
    rows[1].refs = QStringLiteral("(tag: v0.9)");
    BranchGraphView view;
    view.resize(460, 400);
    view.setGraph(rows, {});
    QList<GitCommit> selected;
    view.setOnSelect([&](const GitCommit &commit) { selected.append(commit); });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QWidget *canvas = view.canvas();
    const QRect labels = view.tagRowRect(0);
    ASSERT_FALSE(labels.isEmpty());
    const double overflow = view.tagOverflow(0);
    ASSERT_GT(overflow, 100);
    EXPECT_EQ(view.tagOverflow(1), 0) << "one short label fits";
    const QImage before = canvas->grab().toImage();

    // A horizontal wheel moves the labels and nothing else.
    wheel(canvas, labels.center(), QPoint(-120, 0));
    const double moved = view.tagScroll(0);
    EXPECT_GT(moved, 0);
    const QImage after = canvas->grab().toImage();
    EXPECT_NE(after.copy(labels), before.copy(labels));
    const QRect above(labels.left(), labels.top() - 30, labels.width(), 25);
    EXPECT_EQ(after.copy(above), before.copy(above)) << "the subject and hash stay in place";

    // Shift and the ordinary wheel scroll sideways too, up to the last label.
    for (int i = 0; i < 40; ++i)
        wheel(canvas, labels.center(), QPoint(0, -120), Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(view.tagScroll(0), overflow);
    // Without Shift the wheel belongs to the list, not the labels.
    wheel(canvas, labels.center(), QPoint(0, 120));
    EXPECT_DOUBLE_EQ(view.tagScroll(0), overflow);
    // Labels that fit do not move.
    wheel(canvas, view.tagRowRect(1).center(), QPoint(-120, 0));
    EXPECT_EQ(view.tagScroll(1), 0);

    // Dragging the labels back scrolls them and selects no commit; a plain
    // click on them still selects.
    const QPoint start = labels.center();
    QTest::mousePress(canvas, Qt::LeftButton, {}, start);
    for (int dx = 20; dx <= 200; dx += 20) {
        const QPoint at = start + QPoint(dx, 0);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(canvas->mapToGlobal(at)), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, start + QPoint(200, 0));
    EXPECT_DOUBLE_EQ(view.tagScroll(0), std::max(0.0, overflow - 200));
    EXPECT_TRUE(selected.isEmpty());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, start);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().hash, QStringLiteral("C"));

    // A refresh with the same commits keeps where the labels were.
    const double kept = view.tagScroll(0);
    view.setGraph(rows, {});
    EXPECT_DOUBLE_EQ(view.tagScroll(0), kept);
}
