#include "support/qt_printers.h"
#include "ui/common/flat_scroll_bars.h"
#include "ui/common/theme.h"

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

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

    QRect part(QStyle::SubControl sub) const
    {
        QStyleOptionSlider option;
        bar.initStyleOption(&option);
        return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, sub, &bar);
    }

    // Where along the bar a part's middle lies, counted from where the
    // value 0 is (the right end in a right-to-left horizontal bar).
    int along(const QRect &part) const
    {
        const QRect unmirrored = QStyle::visualRect(bar.layoutDirection(), bar.rect(), part);
        return bar.orientation() == Qt::Vertical ? unmirrored.center().y() : unmirrored.center().x();
    }

    // The bar's own description of itself, as its painting and its mouse
    // handling see it.
    struct Bar : QScrollBar {
        using QScrollBar::initStyleOption;
    };
    Bar bar;
};

TEST_P(FlatScrollBars, TheThumbShowsThePageAndFollowsTheValueWithoutArrowButtons)
{
    EXPECT_EQ(bar.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &bar), kScrollBarExtent);
    for (const QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        EXPECT_TRUE(part(arrow).isEmpty());

    // A third of the range fits on a page: the thumb is a quarter of 400.
    const QRect thumb = part(QStyle::SC_ScrollBarSlider);
    EXPECT_EQ(bar.orientation() == Qt::Horizontal ? thumb.width() : thumb.height(), 100);
    EXPECT_EQ(along(thumb), 49);

    bar.setValue(300);
    EXPECT_EQ(along(part(QStyle::SC_ScrollBarSlider)), 349);
    EXPECT_TRUE(part(QStyle::SC_ScrollBarAddPage).isEmpty());
}

TEST_P(FlatScrollBars, TheMouseMovesThroughTheBar)
{
    // A click on the track past the thumb scrolls towards the click.
    const QRect page = part(QStyle::SC_ScrollBarAddPage);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, page.center());
    EXPECT_GT(bar.value(), 0);

    // Dragging the thumb to the far end reaches the last value.
    bar.setValue(0);
    const QPoint grip = part(QStyle::SC_ScrollBarSlider).center();
    const QPoint end = bar.orientation() == Qt::Vertical ? QPoint(grip.x(), bar.height() + 50)
        : bar.layoutDirection() == Qt::RightToLeft       ? QPoint(-50, grip.y())
                                                         : QPoint(bar.width() + 50, grip.y());
    QTest::mousePress(&bar, Qt::LeftButton, {}, grip);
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
