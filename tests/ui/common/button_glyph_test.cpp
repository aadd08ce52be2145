#include "ui/common/icons.h"
#include "ui/common/theme.h"

#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// The most saturated-or-bright opaque colour of the icon: the glyph's ink.
QColor inkOf(const QIcon &icon)
{
    const QImage image = icon.pixmap(QSize(24, 24)).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor pixel = image.pixelColor(x, y); pixel.alpha() == 255)
                return pixel;
    return {};
}

int distance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

} // namespace

// An icon on a button is drawn in the button's label colour, in both themes
// and for every button variant.
TEST(ButtonGlyph, TakesTheColourOfTheButtonsLabel)
{
    for (const bool dark : {false, true}) {
        Theme::apply(dark);
        for (const char *variant : {"filled", "tonal", "outlined", "text", "danger"}) {
            SCOPED_TRACE(std::string(dark ? "dark " : "light ") + variant);
            QPushButton button(QStringLiteral("Open"));
            setButtonVariant(&button, variant);
            setButtonGlyph(&button, QStringLiteral("folder_open"));
            button.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
            const QColor label = button.palette().color(QPalette::ButtonText);
            const QColor ink = inkOf(button.icon());
            ASSERT_TRUE(ink.isValid());
            EXPECT_LE(distance(ink, label), 6) << ink.name().toStdString() << " vs " << label.name().toStdString();
        }
    }
    Theme::apply(false);
}
