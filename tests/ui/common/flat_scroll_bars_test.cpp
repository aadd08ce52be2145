#include "support/qt_printers.h"
#include "ui/common/flat_scroll_bars.h"
#include "ui/common/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

using namespace corvane;

namespace {

struct BarCase {
    const char *name;
    Qt::Orientation orientation;
    Qt::LayoutDirection direction;
};

class FlatScrollBars : public testing::TestWithParam<BarCase> {
protected:
    void SetUp() override
    {
        Theme::apply(false);
        bar.setOrientation(GetParam().orientation);
        bar.setLayoutDirection(GetParam().direction);
        bar.setRange(0, 300);
        bar.setPageStep(100);
        bar.resize(
            GetParam().orientation == Qt::Horizontal ? QSize(400, kScrollBarExtent) : QSize(kScrollBarExtent, 400));
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }

    // The point `along` pixels from the end where the value 0 is (the right
    // end of a right-to-left horizontal bar), across the bar's middle.
    QPoint at(int along) const
    {
        if (bar.orientation() == Qt::Vertical)
            return {bar.width() / 2, along};
        const int x = bar.layoutDirection() == Qt::RightToLeft ? bar.width() - 1 - along : along;
        return {x, bar.height() / 2};
    }

    // Where the thumb is drawn along the bar's middle: its first and last
    // pixel, counted like `at`.
    std::pair<int, int> drawnThumb()
    {
        const QImage image = bar.grab().toImage();
        const QColor track = Theme::current().page;
        const int length = bar.orientation() == Qt::Vertical ? bar.height() : bar.width();
        int first = -1;
        int last = -1;
        for (int along = 0; along < length; ++along) {
            if (image.pixelColor(at(along)) == track)
                continue;
            if (first < 0)
                first = along;
            last = along;
        }
        return {first, last};
    }

    QScrollBar bar;
};

TEST_P(FlatScrollBars, TheThumbShowsThePageAndFollowsTheValue)
{
    EXPECT_EQ(bar.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &bar), kScrollBarExtent);
    // A third of the range fits on a page: the thumb is a quarter of 400
    // (drawn a pixel short at either end).
    EXPECT_EQ(drawnThumb(), std::make_pair(1, 98));
    bar.setValue(300);
    EXPECT_EQ(drawnThumb(), std::make_pair(301, 398));
}

TEST_P(FlatScrollBars, TheMouseMovesThroughTheBar)
{
    // A click on the track past the thumb scrolls towards the click.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, at(350));
    EXPECT_GT(bar.value(), 0);

    // Dragging the thumb past the far end reaches the last value.
    bar.setValue(0);
    const QPoint end = at(450);
    QTest::mousePress(&bar, Qt::LeftButton, {}, at(50));
    QMouseEvent move(
        QEvent::MouseMove, QPointF(end), bar.mapToGlobal(QPointF(end)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &move);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, end);
    EXPECT_EQ(bar.value(), 300);
}

// The colours a widget paints itself in, over magenta.
QSet<QRgb> paintedColours(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    widget.render(&image);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

TEST_P(FlatScrollBars, TheBarIsPaintedInTwoFlatColours)
{
    const QSet<QRgb> colours = paintedColours(bar);
    EXPECT_EQ(colours.size(), 2) << "a track and a thumb, nothing else";
    EXPECT_FALSE(colours.contains(QColor(Qt::magenta).rgb()));
}

INSTANTIATE_TEST_SUITE_P(Orientations, FlatScrollBars,
    testing::Values(BarCase {"Vertical", Qt::Vertical, Qt::LeftToRight},
        BarCase {"Horizontal", Qt::Horizontal, Qt::LeftToRight},
        BarCase {"RightToLeft", Qt::Horizontal, Qt::RightToLeft}),
    [](const testing::TestParamInfo<BarCase> &info) { return std::string(info.param.name); });

// The theme colours a page's content; its scroll bar stays the style's.
TEST(FlatScrollBarsTheme, APageScrollBarIsFlatToo)
{
    // Built before the theme is applied, as the main window is.
    QScrollArea page;
    page.setObjectName(QStringLiteral("page"));
    auto *content = new QWidget;
    content->setMinimumSize(200, 2000);
    page.setWidget(content);
    page.resize(300, 400);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    Theme::apply(false);
    QScrollBar *bar = page.verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(paintedColours(*bar).size(), 2);
    EXPECT_EQ(content->grab().toImage().pixelColor(5, 5), Theme::current().page);
}

TEST(FlatScrollBarsTheme, ApplyingTheThemeAgainKeepsTheStyleAndItsPalette)
{
    Theme::apply(false);
    const QString styleName = QApplication::style()->name();
    Theme::apply(true);
    EXPECT_EQ(QApplication::style()->name(), styleName);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Theme::current().page);
    QScrollBar bar(Qt::Vertical);
    EXPECT_EQ(bar.sizeHint().width(), kScrollBarExtent);
}

} // namespace

// A check box's square must stand out from the page in both themes, checked
// or not: the platform's own square takes the field colour, which in the dark
// theme differs from the page by a few levels only.
TEST(CheckBoxSquare, StandsOutFromThePageInBothThemes)
{
    for (const bool dark : {false, true}) {
        for (const bool checked : {false, true}) {
            SCOPED_TRACE(std::string(dark ? "dark" : "light") + (checked ? " checked" : " unchecked"));
            Theme::apply(dark);
            QWidget page;
            page.setObjectName(QStringLiteral("page"));
            page.setAutoFillBackground(true);
            QCheckBox box(&page);
            box.setChecked(checked);
            box.move(10, 10);
            page.resize(120, 60);
            page.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
            QStyleOptionButton option;
            option.initFrom(&box);
            const QRect square
                = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box).translated(box.pos());
            const QImage image = page.grab().toImage();
            const QColor background = image.pixelColor(2, 2);
            int strongest = 0;
            for (int y = square.top(); y <= square.bottom(); ++y) {
                for (int x = square.left(); x <= square.right(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    strongest = std::max(strongest,
                        std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green())
                            + std::abs(pixel.blue() - background.blue()));
                }
            }
            EXPECT_GT(strongest, 150) << "the square differs from the page by " << strongest;
        }
    }
    Theme::apply(false);
}
