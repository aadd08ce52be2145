// Window motion: which windows glide after a layout change, where they are
// drawn meanwhile, and when they simply jump.

#include "workspace_fixture.h"

#include "ui/tiling/window_motion.h"

using namespace corvane;
using namespace corvane::test;
using namespace corvane::keys;

namespace {

QRect globalRect(const QWidget *widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// Turns the workspace's animations off while alive.
struct NoAnimations {
    NoAnimations() { tiling::setAnimationsEnabled(false); }
    ~NoAnimations() { tiling::setAnimationsEnabled(true); }
};

// Waits until no window moves; the drawn rectangles of `id` seen meanwhile.
QList<QRect> waitMotionEnd(WorkspaceFixture &f, const QString &id)
{
    QList<QRect> seen;
    const bool ended = QTest::qWaitFor(
        [&] {
            if (TilingWindowFrame *frame = f.frame(id); frame && frame->visualRect())
                seen.append(*frame->visualRect());
            const QList<TilingWindowFrame *> frames = f.canvas()->frames();
            return std::none_of(frames.cbegin(), frames.cend(), [](auto *frame) { return frame->moving(); });
        },
        kWaitMs);
    EXPECT_TRUE(ended);
    WorkspaceFixture::settle();
    return seen;
}

// Every drawn step of `measure` comes closer to `end`.
void expectHeadingFor(const QList<QRect> &seen, int (QRect::*measure)() const, int end)
{
    for (qsizetype i = 1; i < seen.size(); ++i)
        EXPECT_LE(std::abs(end - (seen.at(i).*measure)()), std::abs(end - (seen.at(i - 1).*measure)()));
}

// diff in the first group and history in the second; diff has the focus.
TilingWindowFrame *focusedDiff(WorkspaceFixture &f)
{
    TilingWindowFrame *diff = f.waitFrame(QStringLiteral("diff"));
    if (diff) {
        diff->setFocus();
        WorkspaceFixture::settle();
    }
    return diff;
}

// Ctrl+Shift+F: maximize or restore the active window.
void toggleMaximize(WorkspaceFixture &f)
{
    f.holding(Qt::Key_Control, Qt::ControlModifier, physical::ControlLeft,
        [&] { f.holding(Qt::Key_Shift, Qt::ShiftModifier, physical::ShiftLeft, [&] { f.tapLetter('f'); }); });
}

} // namespace

TEST(WindowMotion, SwappedWindowsGlideToEachOthersPlace)
{
    // diff and history share the first group; graph's group is not touched.
    WorkspaceFixture f(layoutOf({"diff", "history", "graph"}));
    TilingWindowFrame *diff = f.waitFrame(QStringLiteral("diff"));
    TilingWindowFrame *history = f.waitFrame(QStringLiteral("history"));
    TilingWindowFrame *graph = f.waitFrame(QStringLiteral("graph"));
    ASSERT_TRUE(diff && history && graph);
    const QRect diffBefore = globalRect(diff);
    const QRect historyBefore = globalRect(history);
    const QRect graphBefore = globalRect(graph);

    f.dragHeader(QStringLiteral("diff"), history, QPointF(0.5, 0.5), false);
    ASSERT_EQ(f.layout.at(0), QStringLiteral("history"));
    ASSERT_EQ(f.layout.at(1), QStringLiteral("diff"));
    // Laid out at the new places already, both are still drawn at the old
    // ones: nothing flashes at its destination first.
    EXPECT_EQ(globalRect(diff), historyBefore);
    EXPECT_TRUE(diff->moving());
    EXPECT_TRUE(history->moving());
    EXPECT_EQ(diff->visualRect(), diffBefore);
    EXPECT_EQ(history->visualRect(), historyBefore);
    EXPECT_FALSE(graph->moving());
    EXPECT_EQ(graph->visualRect(), graphBefore);
    // A moving window takes no pointer input at its new place.
    QWidget *hit = f.canvas()->childAt(f.canvas()->mapFromGlobal(historyBefore.center()));
    EXPECT_TRUE(hit != diff && !diff->isAncestorOf(hit));

    expectHeadingFor(waitMotionEnd(f, QStringLiteral("diff")), &QRect::top, historyBefore.top());
    EXPECT_EQ(diff->visualRect(), historyBefore);
    EXPECT_EQ(history->visualRect(), diffBefore);
    EXPECT_EQ(graph->visualRect(), graphBefore);
    hit = f.canvas()->childAt(f.canvas()->mapFromGlobal(historyBefore.center()));
    EXPECT_TRUE(hit == diff || diff->isAncestorOf(hit));
}

TEST(WindowMotion, MaximizingGrowsAndRestoringShrinks)
{
    WorkspaceFixture f(layoutOf({"diff", "", "history", ""}));
    TilingWindowFrame *diff = focusedDiff(f);
    ASSERT_NE(diff, nullptr);
    const QRect slot = globalRect(diff);

    toggleMaximize(f);
    ASSERT_EQ(f.state()->maximizedSlot(), 0);
    const QRect whole = globalRect(diff);
    ASSERT_GT(whole.width(), slot.width());
    EXPECT_EQ(diff->visualRect(), slot);
    expectHeadingFor(waitMotionEnd(f, QStringLiteral("diff")), &QRect::width, whole.width());
    EXPECT_EQ(diff->visualRect(), whole);

    toggleMaximize(f);
    ASSERT_FALSE(f.state()->maximizedSlot());
    EXPECT_EQ(diff->visualRect(), whole);
    expectHeadingFor(waitMotionEnd(f, QStringLiteral("diff")), &QRect::width, slot.width());
    EXPECT_EQ(diff->visualRect(), slot);
}

TEST(WindowMotion, ASecondChangeSetsOffFromWhereTheWindowIsDrawn)
{
    WorkspaceFixture f(layoutOf({"diff", "", "history", ""}));
    TilingWindowFrame *diff = focusedDiff(f);
    ASSERT_NE(diff, nullptr);
    const QRect slot = globalRect(diff);

    // Maximized and at once restored: the window has not left its slot yet,
    // so there is nowhere to go. Starting from the maximized place instead
    // would send it across the whole canvas.
    toggleMaximize(f);
    ASSERT_TRUE(diff->moving());
    toggleMaximize(f);
    EXPECT_FALSE(diff->moving());
    EXPECT_EQ(diff->visualRect(), slot);

    // Half-way through, the next motion starts from the drawn rectangle.
    toggleMaximize(f);
    std::optional<QRect> drawn;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            drawn = diff->visualRect();
            return !diff->moving() || (drawn && drawn->width() > slot.width() + 20);
        },
        kWaitMs));
    if (diff->moving()) {
        toggleMaximize(f);
        EXPECT_TRUE(diff->moving());
        EXPECT_EQ(diff->visualRect(), drawn);
    }
    waitMotionEnd(f, QStringLiteral("diff"));
    EXPECT_EQ(diff->visualRect(), slot);
}

TEST(WindowMotion, ChangesWithoutMotion)
{
    // The orientation rearranges everything at once.
    {
        WorkspaceFixture f(layoutOf({"diff", "", "history", ""}));
        ASSERT_NE(f.waitFrame(QStringLiteral("history")), nullptr);
        QTest::mouseClick(f.workspace()->toolbarButton(QStringLiteral("orientation")), Qt::LeftButton);
        ASSERT_TRUE(f.layout.rows());
        for (TilingWindowFrame *frame : f.canvas()->frames()) {
            EXPECT_FALSE(frame->moving()) << frame->windowId().toStdString();
            EXPECT_EQ(frame->visualRect(), globalRect(frame));
        }
    }
    // With animations off, a swap too.
    {
        NoAnimations still;
        WorkspaceFixture f(layoutOf({"diff", "history"}));
        TilingWindowFrame *diff = f.waitFrame(QStringLiteral("diff"));
        TilingWindowFrame *history = f.waitFrame(QStringLiteral("history"));
        ASSERT_TRUE(diff && history);
        const QRect historyBefore = globalRect(history);
        f.dragHeader(QStringLiteral("diff"), history, QPointF(0.5, 0.5), false);
        ASSERT_EQ(f.layout.at(1), QStringLiteral("diff"));
        EXPECT_FALSE(diff->moving());
        EXPECT_EQ(diff->visualRect(), historyBefore);
    }
}

// The blurred picture against a plain per-channel three-tap kernel, edges
// repeating their outermost pixel: odd sizes, one-pixel strips, both
// 32-bit layouts a grab gives, and each axis left sharp in turn.
TEST(WindowMotion, BlurredPictureMixesEachChannelWithItsNeighbours)
{
    struct Case {
        QSize size;
        QImage::Format format;
        double sigmaX, sigmaY;
    };
    const Case cases[] = {
        {{7, 5}, QImage::Format_ARGB32_Premultiplied, 0.85, 0.153},
        {{33, 3}, QImage::Format_RGB32, 0.425, 0.85},
        {{1, 6}, QImage::Format_ARGB32_Premultiplied, 0.85, 0.85},
        {{6, 1}, QImage::Format_ARGB32_Premultiplied, 0.85, 0.85},
        {{1, 1}, QImage::Format_RGB32, 0.85, 0.85},
        {{9, 4}, QImage::Format_ARGB32_Premultiplied, 0.0, 0.85},
        {{9, 4}, QImage::Format_ARGB32_Premultiplied, 0.85, 0.0},
    };
    const auto side = [](double sigma) { return int(std::lround(std::min(sigma * sigma / 2, 1.0 / 3) * 256)); };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.size.width() << "x" << c.size.height() << " " << c.sigmaX << "/" << c.sigmaY);
        QImage sharp(c.size, c.format);
        quint32 seed = 12345;
        for (int y = 0; y < c.size.height(); ++y)
            for (int x = 0; x < c.size.width(); ++x) {
                seed = seed * 1103515245u + 12345u;
                const int alpha = c.format == QImage::Format_RGB32 ? 255 : int(seed >> 24);
                const auto channel = [&](int shift) { return int((seed >> shift) & 0xff) * alpha / 255; };
                sharp.setPixel(x, y, qRgba(channel(0), channel(8), channel(16), alpha));
            }
        const QImage blurred = corvane::detail::blurredPicture(sharp, c.sigmaX, c.sigmaY);
        ASSERT_EQ(blurred.size(), c.size);
        ASSERT_EQ(blurred.format(), c.format);

        const auto at = [](const QImage &image, int x, int y, int byte) {
            x = std::clamp(x, 0, image.width() - 1);
            y = std::clamp(y, 0, image.height() - 1);
            return int(image.constScanLine(y)[x * 4 + byte]);
        };
        const int sx = side(c.sigmaX);
        const int sy = side(c.sigmaY);
        QImage rows(c.size, c.format);
        for (int y = 0; y < c.size.height(); ++y)
            for (int x = 0; x < c.size.width(); ++x)
                for (int b = 0; b < 4; ++b)
                    rows.scanLine(y)[x * 4 + b]
                        = uchar((at(sharp, x - 1, y, b) * sx + at(sharp, x, y, b) * (256 - 2 * sx)
                                    + at(sharp, x + 1, y, b) * sx)
                            >> 8);
        for (int y = 0; y < c.size.height(); ++y)
            for (int x = 0; x < c.size.width(); ++x) {
                for (int b = 0; b < 4; ++b) {
                    const int expected
                        = (at(rows, x, y - 1, b) * sy + at(rows, x, y, b) * (256 - 2 * sy) + at(rows, x, y + 1, b) * sy)
                        >> 8;
                    ASSERT_EQ(int(blurred.constScanLine(y)[x * 4 + b]), expected) << x << "," << y << " byte " << b;
                }
                const QRgb pixel = blurred.pixel(x, y);
                EXPECT_LE(std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}), qAlpha(pixel));
            }
    }
}
