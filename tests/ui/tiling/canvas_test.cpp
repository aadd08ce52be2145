// The canvas: group extents, docking by dragging a header, dividers,
// building only the groups in view, and reveals that the user cancels.

#include "workspace_fixture.h"

#include "ui/tiling/chain_geometry.h"
#include "ui/tiling/tool_bodies.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QScrollBar>

using namespace corvane;
using namespace corvane::test;

TEST(ChainGeometry, GroupExtents)
{
    // Each case gives the group count, the horizontal share, whether groups are rows, the canvas
    // extent and the extent groupExtent must return.
    struct Case {
        const char *what;
        int groups;
        double horizontal;
        bool rows;
        double canvas;
        double expected;
    };
    // One group fills the canvas whatever the share. Otherwise the extent is share times canvas,
    // so 0.5 × 1200 = 600 and 0.75 × 2000 = 1500. When that is smaller than a minimum it is
    // raised: 0.25 × 1200 = 300 becomes the column minimum 460, and 0.25 × 700 = 175 becomes the
    // row minimum 340.
    const Case cases[] = {
        {"one group takes the whole canvas", 1, 0.3, false, 1200, 1200},
        {"three groups, half of 1200", 3, 0.5, false, 1200, 600},
        {"a quarter is less than the column minimum", 3, 0.25, false, 1200, 460},
        {"a quarter of 700 is less than the row minimum", 3, 0.25, true, 700, 340},
        {"no upper bound", 2, 0.75, false, 2000, 1500},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(tiling::groupExtent(c.canvas, c.groups, c.horizontal, c.rows), c.expected) << c.what;

    // Three groups of 600 in 1200 pixels scroll; only what meets the view is listed.
    TilingLayout layout = layoutOf({"diff", "", "history", "", "graph", ""});
    // Three groups of 600 make an 1800-wide chain in a 1200 view, so it scrolls by up to 600; at
    // offset 0 only the first two groups meet the view.
    tiling::ChainGeometry chain = tiling::chainGeometry(layout, QSizeF(1200, 800), 0);
    EXPECT_TRUE(chain.scrolls);
    EXPECT_DOUBLE_EQ(chain.maxOffset(), 600);
    ASSERT_EQ(chain.items.size(), 2);
    // The window gets 590 of its group's 600, and the divider takes the last 10 at full height.
    EXPECT_EQ(chain.items.at(0).windows.at(0).rect, QRectF(0, 0, 590, 800));
    EXPECT_EQ(chain.items.at(0).dividers.at(0).rect, QRectF(590, 0, 10, 800));
    // At offset 300 the view runs from 300 to 1500 and meets all three groups.
    chain = tiling::chainGeometry(layout, QSizeF(1200, 800), 300);
    EXPECT_EQ(chain.items.size(), 3);

    // One group: no divider after it. Two windows in a group share it.
    layout = layoutOf({"diff", "history"});
    // One group of two windows in 810 pixels: the 10-pixel divider between slots leaves 400 each,
    // the second starting at 410, and no divider follows the only group.
    chain = tiling::chainGeometry(layout, QSizeF(1000, 810), 0);
    ASSERT_EQ(chain.items.size(), 1);
    const tiling::ChainGroup &group = chain.items.first();
    ASSERT_EQ(group.dividers.size(), 1);
    EXPECT_TRUE(group.dividers.first().betweenSlots);
    EXPECT_EQ(group.windows.at(0).rect, QRectF(0, 0, 1000, 400));
    EXPECT_EQ(group.windows.at(1).rect, QRectF(0, 410, 1000, 400));
}

TEST(ChainGeometry, DockZonesAndTheirPreviews)
{
    struct Case {
        // The at and preview fields are fractions of the window, scaled to 400x200 below.
        QPointF at; // fraction of the window
        bool rows;
        const char *zone;
        QRectF preview; // fraction of the window
    };
    // In columns, the left and right edges give before and after with a quarter-wide preview. The
    // top and bottom halves give first and second, and the middle gives center over the whole
    // window. At x 0.18 the zone is already center, so the edge band is narrower than that. Rows
    // swap the axes.
    const Case cases[] = {
        {{0.10, 0.50}, false, "before", {0, 0, 0.25, 1}},
        {{0.90, 0.50}, false, "after", {0.75, 0, 0.25, 1}},
        {{0.50, 0.20}, false, "first", {0, 0, 1, 0.5}},
        {{0.50, 0.80}, false, "second", {0, 0.5, 1, 0.5}},
        {{0.50, 0.50}, false, "center", {0, 0, 1, 1}},
        {{0.18, 0.50}, false, "center", {0, 0, 1, 1}},
        {{0.50, 0.10}, true, "before", {0, 0, 1, 0.25}},
        {{0.50, 0.90}, true, "after", {0, 0.75, 1, 0.25}},
        {{0.20, 0.50}, true, "first", {0, 0, 0.5, 1}},
        {{0.80, 0.50}, true, "second", {0.5, 0, 0.5, 1}},
    };
    const QSizeF size(400, 200);
    for (const Case &c : cases) {
        const QString zone = tiling::dockZone(QPointF(c.at.x() * 400, c.at.y() * 200), size, c.rows);
        EXPECT_EQ(zone, QString::fromLatin1(c.zone)) << c.at.x() << "," << c.at.y() << (c.rows ? " rows" : "");
        const QRectF expected(
            c.preview.x() * 400, c.preview.y() * 200, c.preview.width() * 400, c.preview.height() * 200);
        EXPECT_EQ(tiling::dockPreviewRect(zone, size, c.rows), expected) << c.zone;
    }
}

TEST(TilingCanvas, DraggingAHeaderDocksTheWindow)
{
    // Two groups: diff and history share the first, and graph has the second to itself.
    WorkspaceFixture f(layoutOf({"diff", "history", "graph", ""}));
    // A tenth into graph's width: a new group before graph's group.
    QWidget *graph = f.frame(QStringLiteral("graph"));
    ASSERT_NE(graph, nullptr);
    QWidget *header = f.frame(QStringLiteral("diff"))->headerLabel();
    // A press and a short move start the drag before the pointer reaches graph.
    WorkspaceFixture::mouse(header, QEvent::MouseButtonPress, QPoint(10, 5), Qt::LeftButton);
    WorkspaceFixture::mouse(header, QEvent::MouseMove, QPoint(40, 5), Qt::LeftButton);
    // A point a tenth into graph's width, expressed in the header's coordinates because every
    // event goes to the pressed header.
    const QPoint tenth = header->mapFromGlobal(graph->mapToGlobal(QPoint(graph->width() / 10, graph->height() / 2)));
    WorkspaceFixture::mouse(header, QEvent::MouseMove, tenth, Qt::LeftButton);
    f.settle();
    // While hovering: the preview over graph, the card under the pointer.
    EXPECT_EQ(f.state()->dockHints().value(2), QStringLiteral("before"));
    QWidget *preview = graph->findChild<QWidget *>(QStringLiteral("dock-preview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    ASSERT_NE(f.canvas()->dragCard(), nullptr);
    EXPECT_TRUE(f.canvas()->dragCard()->isVisible());
    // On release diff leaves its slot, which stays empty, and a new group holding diff goes before
    // graph's group. diff becomes active, and the hints and drag card go away.
    WorkspaceFixture::mouse(header, QEvent::MouseButtonRelease, tenth, Qt::NoButton);
    f.settle();
    EXPECT_EQ(f.layout.slots(), (QStringList {"", "history", "diff", "", "graph", ""}));
    EXPECT_EQ(f.state()->activeWindow(), QStringLiteral("diff"));
    EXPECT_TRUE(f.state()->dockHints().isEmpty());
    EXPECT_FALSE(f.canvas()->dragCard()->isVisible());
}

TEST(TilingCanvas, DroppingOnTheCentreSwapsAndOwnWindowIsNoTarget)
{
    WorkspaceFixture f(layoutOf({"diff", "history"}));
    // Dropping diff on the centre of history swaps the two windows.
    f.dragHeader(QStringLiteral("diff"), f.frame(QStringLiteral("history")), QPointF(0.5, 0.5));
    EXPECT_EQ(f.layout.slots(), (QStringList {"history", "diff", "", ""}));

    // Over its own window nothing is offered and nothing happens.
    const int saves = f.saves;
    QWidget *own = f.frame(QStringLiteral("diff"));
    QWidget *header = f.frame(QStringLiteral("diff"))->headerLabel();
    WorkspaceFixture::mouse(header, QEvent::MouseButtonPress, QPoint(10, 5), Qt::LeftButton);
    WorkspaceFixture::mouse(header, QEvent::MouseMove, QPoint(40, 5), Qt::LeftButton);
    const QPoint middle = header->mapFromGlobal(own->mapToGlobal(QPoint(own->width() / 2, own->height() / 2)));
    WorkspaceFixture::mouse(header, QEvent::MouseMove, middle, Qt::LeftButton);
    f.settle();
    EXPECT_TRUE(f.state()->dockHints().isEmpty());
    WorkspaceFixture::mouse(header, QEvent::MouseButtonRelease, middle, Qt::NoButton);
    f.settle();
    EXPECT_EQ(f.layout.slots(), (QStringList {"history", "diff", "", ""}));
    EXPECT_EQ(f.saves, saves);
}

TEST(TilingCanvas, DividersResizeAndSaveWhenTheDragEnds)
{
    EnglishTexts english;
    // The second group holds history and graph, which gives one divider between groups and one
    // slot divider in group 1.
    WorkspaceFixture f(layoutOf({"diff", "", "history", "graph"}));
    TilingDivider *between = f.canvas()->findChild<TilingDivider *>(QStringLiteral("tiling-divider-groups-0"));
    ASSERT_NE(between, nullptr);
    EXPECT_EQ(between->accessibleName(), QStringLiteral("Column widths"));
    EXPECT_EQ(between->cursor().shape(), Qt::SplitHCursor);
    const int saves = f.saves;
    // canvasExtent turns the pixel drag into a share: 70 pixels add 70/canvas to the starting 0.5.
    const double canvas = f.canvas()->geometry().canvasExtent;
    WorkspaceFixture::mouse(between, QEvent::MouseButtonPress, QPoint(5, 100), Qt::LeftButton);
    WorkspaceFixture::mouse(between, QEvent::MouseMove, QPoint(5 + 70, 100), Qt::LeftButton);
    f.settle();
    EXPECT_NEAR(f.layout.horizontal(), 0.5 + 70 / canvas, 1e-9);
    // Moving changes the layout live but saves nothing, and the release saves exactly once.
    EXPECT_EQ(f.saves, saves);
    WorkspaceFixture::mouse(between, QEvent::MouseButtonRelease, QPoint(5 + 70, 100), Qt::NoButton);
    EXPECT_EQ(f.saves, saves + 1);

    // The slot divider of the second group, by accessibility actions.
    TilingDivider *slots = f.canvas()->findChild<TilingDivider *>(QStringLiteral("tiling-divider-slots-1"));
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots->accessibleName(), QStringLiteral("Window heights"));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(slots);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    // The increase action raises group 1's share from 0.5 to 0.55 and saves at once.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_DOUBLE_EQ(f.layout.vertical().at(1), 0.55);
    EXPECT_EQ(f.saves, saves + 2);
    // The keyboard does the same, within the bounds.
    slots->setFocus();
    // Ten Up presses move the share down, and it stops at 0.25 instead of going further.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(slots, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(f.layout.vertical().at(1), 0.25);
}

TEST(TilingCanvas, OnlyGroupsInViewAreBuiltAndPanningKeepsTheOthers)
{
    WorkspaceFixture f;
    // Going from 0.5 to 0.25, a quarter of 1400 is 350, below the 460 minimum, so the groups are
    // 460 wide.
    f.layout.adjustHorizontal(-0.25); // groups of 460 in 1400 pixels
    // In the 1400-wide view at offset 0, groups starting at 0, 460, 920 and 1380 meet the view, so
    // four frames are built.
    f.openAll({"diff", "history", "graph", "branches", "tags", "stash"});
    f.waitScrollIdle();
    // Pending reveals are cancelled and the chain is put at offset 0, so the test starts from a
    // known position.
    f.state()->cancelReveals();
    f.canvas()->scrollChain(0, false, {});
    f.settle();
    // Sorted ids of the frames that currently exist.
    const auto built = [&] {
        QStringList ids;
        for (TilingWindowFrame *frame : f.canvas()->frames())
            ids << frame->windowId();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(built(), (QStringList {"branches", "diff", "graph", "history"}));
    // QPointer turns null if the history frame is deleted, so comparing it after the pan shows
    // whether the frame survived.
    QPointer<TilingWindowFrame> history = f.frame(QStringLiteral("history"));
    const quint64 bodies = f.canvas()->bodiesBuilt();

    // One group further: the window coming into view is built, the ones
    // staying in view are moved, not rebuilt.
    f.state()->panCanvas(1);
    f.waitScrollIdle();
    EXPECT_EQ(f.frame(QStringLiteral("history")), history.data());
    EXPECT_EQ(f.canvas()->bodiesBuilt(), bodies + 1);
    // The window leaving the view is released once the scroll has settled,
    // which may take one more turn of the event loop on a loaded machine.
    const QStringList inView {"branches", "graph", "history", "tags"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return built() == inView; }, kWaitMs)) << built().join(u',').toStdString();

    // The scroll bar shows while the groups do not fit.
    EXPECT_TRUE(f.canvas()->scrollBar()->isVisible());
    EXPECT_GT(f.canvas()->scrollBar()->maximum(), 0);
}

TEST(TilingCanvas, APressOnTheChainCancelsARunningReveal)
{
    WorkspaceFixture f;
    f.openAll({"diff", "history", "graph", "branches", "tags"});
    f.waitScrollIdle();
    // Opening five windows leaves the chain scrolled past 0.
    const double end = f.canvas()->offset();
    ASSERT_GT(end, 0);
    // Back to the first window, then the user presses while it scrolls.
    f.state()->focusSequential(-4);
    f.state()->open(QStringLiteral("diff"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.canvas()->scrollRunning(); }, kWaitMs));
    QWidget *chain = f.canvas()->findChild<QWidget *>(QStringLiteral("tiling-chain"));
    // A press and release on the chain stop the scroll where it is, somewhere above 0.
    WorkspaceFixture::mouse(chain, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    WorkspaceFixture::mouse(chain, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
    EXPECT_FALSE(f.canvas()->scrollRunning());
    const double stopped = f.canvas()->offset();
    EXPECT_GT(stopped, 0);
    // Nothing resumes it.
    QTest::qWait(0);
    f.settle();
    EXPECT_EQ(f.canvas()->offset(), stopped);
    EXPECT_FALSE(f.frame(QStringLiteral("diff")) && f.frame(QStringLiteral("diff"))->hasFocus());
}

TEST(TilingCanvas, NarrowWindowsScrollTheirContentSideways)
{
    // Two groups in 800 pixels leave each window narrower than 460; the pane content keeps its 460
    // width and scrolls sideways.
    WorkspaceFixture f(layoutOf({"changes", "", "tags", ""}), QSize(800, 700));
    TilingWindowFrame *changes = f.frame(QStringLiteral("changes"));
    ASSERT_NE(changes, nullptr);
    EXPECT_LT(changes->width(), 460);
    auto *scroll = changes->findChild<QScrollArea *>(QStringLiteral("pane-scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->widget()->width(), 460);
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
}

TEST(TilingCanvas, EmptyAndSingleGroupCanvas)
{
    EnglishTexts english;
    WorkspaceFixture f;
    // An empty canvas shows a title and an icon.
    auto *title = f.canvas()->findChild<QLabel *>(QStringLiteral("empty-canvas-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->text(), QStringLiteral("Empty canvas"));
    // The picture stands centred over the text.
    auto *icon = f.canvas()->findChild<QLabel *>(QStringLiteral("empty-canvas-icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    // Centres are compared in canvas coordinates, within one pixel for rounding.
    const int iconCentre = icon->mapTo(f.canvas(), icon->rect().center()).x();
    const int titleCentre = title->mapTo(f.canvas(), title->rect().center()).x();
    EXPECT_NEAR(iconCentre, titleCentre, 1);
    // A single window in a single group takes the whole canvas width, with no dividers and no
    // scroll bar, and the empty-canvas title hides.
    f.state()->open(QStringLiteral("diff"));
    f.settle();
    EXPECT_FALSE(title->isVisible());
    EXPECT_EQ(f.frame(QStringLiteral("diff"))->width(), f.canvas()->width());
    EXPECT_TRUE(f.canvas()->dividers().isEmpty());
    EXPECT_FALSE(f.canvas()->scrollBar()->isVisible());
}
