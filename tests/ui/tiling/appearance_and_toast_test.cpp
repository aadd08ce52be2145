// How the tiling area looks (accent, wallpaper, window opacity, the error
// badge) and the notification of a new error.

#include "workspace_fixture.h"

#include "ui/common/image_cache.h"
#include "ui/tiling/error_toast.h"
#include "ui/tiling/tiling_style.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

using namespace corvane;
using namespace corvane::test;

TEST(TilingAppearance, AccentToolbarFramesAndWindowOpacity)
{
    // Light theme with default appearance: the frame is black, the toolbar takes the theme's
    // surface colour and windows are fully opaque.
    const Theme light = Theme::make(false);
    TilingAppearance appearance;
    TilingColors colors = TilingColors::make(appearance, light);
    EXPECT_EQ(colors.frame, QColor(Qt::black));
    EXPECT_EQ(colors.toolbar, light.color(light.scheme.surface));
    EXPECT_EQ(colors.windowBackground.alpha(), 255);

    // With an accent set, the toolbar and frame take it; yellow is light, so the toolbar text
    // turns black.
    appearance.accent = 0xFFFDD835; // yellow: black text on it
    appearance.backgroundImage = QStringLiteral("/nowhere/wallpaper-1");
    // An opacity of 0.6 reaches the window background as its alpha, checked within 0.01 to allow
    // for rounding to a byte.
    appearance.windowOpacity = 0.6;
    colors = TilingColors::make(appearance, light);
    EXPECT_EQ(colors.toolbar, QColor::fromRgba(0xFFFDD835));
    EXPECT_EQ(colors.onToolbar, QColor(Qt::black));
    EXPECT_EQ(colors.frame, QColor::fromRgba(0xFFFDD835));
    EXPECT_NEAR(colors.windowBackground.alphaF(), 0.6, 0.01);

    appearance.accent = 0xFF1565C0; // dark blue: white text
    EXPECT_EQ(TilingColors::make(appearance, light).onToolbar, QColor(Qt::white));
    // accentTheme puts the accent into primary and outline and white into onPrimary for a dark
    // accent. The same colour at alpha 0x80 becomes outlineVariant.
    const Theme accented = accentTheme(light, appearance);
    EXPECT_EQ(accented.scheme.primary, 0xFF1565C0u);
    EXPECT_EQ(accented.scheme.outline, 0xFF1565C0u);
    EXPECT_EQ(accented.scheme.onPrimary, 0xFFFFFFFFu);
    EXPECT_EQ(accented.scheme.outlineVariant, 0x801565C0u);
    // With the dark theme and default appearance, the frame is white instead.
    EXPECT_EQ(TilingColors::make(TilingAppearance(), Theme::make(true)).frame, QColor(Qt::white));
}

TEST(TilingAppearance, WallpaperIsDecodedWithinTheLimitAndDrawn)
{
    // decodedSize leaves 1000x500 alone, and the larger cases fit a 2048-pixel limit on the longer
    // side with the aspect kept. So 4096x1024 halves to 2048x512, and 1500x3000 becomes 1024x2048.
    EXPECT_EQ(images::decodedSize(QSize(1000, 500)), QSize(1000, 500));
    EXPECT_EQ(images::decodedSize(QSize(4096, 1024)), QSize(2048, 512));
    EXPECT_EQ(images::decodedSize(QSize(1500, 3000)), QSize(1024, 2048));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wallpaper-1"));
    // At the same limit this 3000x1500 picture decodes to 2048x1024, as checked below.
    QImage picture(3000, 1500, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    ASSERT_TRUE(picture.save(path, "PNG"));

    WorkspaceFixture f;
    f.appearance.backgroundImage = path;
    // push() hands the fixture's appearance to the area; decoding takes time, so the test polls
    // until the wallpaper is set.
    f.push();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.area->wallpaper().isNull(); }, kWaitMs));
    EXPECT_EQ(f.area->wallpaper().size(), QSize(2048, 1024));
    // It shows behind the workspace where no window covers it.
    const QImage shot = f.area->grab().toImage();
    // The canvas centre mapped into the area's coordinates; with no window open there, the grab's
    // red channel is the picture's 200.
    const QPoint inCanvas = f.canvas()->mapTo(f.area, QPoint(f.canvas()->width() / 2, f.canvas()->height() / 2));
    EXPECT_EQ(QColor(shot.pixel(inCanvas)).red(), 200);

    // An unreadable file shows nothing and reports nothing.
    const QString broken = folder.filePath(QStringLiteral("wallpaper-2"));
    QFile text(broken);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    f.appearance.backgroundImage = broken;
    f.push();
    // Right after the push the wallpaper is already null, so the previous picture is dropped even
    // though the new file fails.
    EXPECT_TRUE(f.area->wallpaper().isNull());
    // One event-loop turn lets any queued error report arrive before checking that none came.
    QTest::qWait(0);
    EXPECT_TRUE(f.errors.isEmpty());
}

TEST(TilingAppearance, ErrorBadgeShowsTheUnseenCount)
{
    WorkspaceFixture f;
    EXPECT_FALSE(f.workspace()->errorBadge()->isVisible());
    // An error count of 3 pushed to the workspace shows the badge with that number.
    f.errorCount = 3;
    f.push();
    EXPECT_TRUE(f.workspace()->errorBadge()->isVisible());
    EXPECT_EQ(f.workspace()->errorBadge()->text(), QStringLiteral("3"));
    // Clicking the errorLog toolbar button records its command in f.log.
    QTest::mouseClick(f.workspace()->toolbarButton(QStringLiteral("errorLog")), Qt::LeftButton);
    EXPECT_EQ(f.log, QStringList {QStringLiteral("errorLog")});
}

TEST(ErrorToast, ReplacesTheShownOneCutsLongTextAndOpensTheLog)
{
    // EnglishTexts is held for the whole test so the action label checked below is English.
    EnglishTexts english;
    QWidget host;
    host.resize(900, 600);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    int opened = 0;
    // show returns the toast it put on the host, and current() reports the one on display.
    ErrorToast *first = ErrorToast::show(&host, QStringLiteral("first failure"), [&] { ++opened; });
    EXPECT_EQ(ErrorToast::current(&host), first);
    const QString longText = QStringLiteral("word ").repeated(400);
    // A second toast replaces the first; processEvents lets the first one leave before the visible
    // toasts are counted.
    ErrorToast *second = ErrorToast::show(&host, longText, [&] { ++opened; });
    QCoreApplication::processEvents();
    EXPECT_EQ(ErrorToast::current(&host), second);
    int shown = 0;
    for (const ErrorToast *toast : host.findChildren<ErrorToast *>())
        shown += toast->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    // At most three lines, the last one cut.
    const QStringList lines = second->shownText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("…")));
    EXPECT_EQ(second->action()->text(), QStringLiteral("Error log"));
    // It stays past its nominal duration.
    QTest::qWait(0);
    EXPECT_TRUE(second->isVisible());

    // Clicking the action runs the callback once and dismisses the toast.
    QTest::mouseClick(second->action(), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(ErrorToast::current(&host), nullptr);

    // This toast has an empty callback; its close button dismisses it without calling anything, so
    // opened stays at 1.
    ErrorToast *third = ErrorToast::show(&host, QStringLiteral("remoteRejectedPush"), {});
    QTest::mouseClick(third->closeButton(), Qt::LeftButton);
    EXPECT_EQ(ErrorToast::current(&host), nullptr);
    EXPECT_EQ(opened, 1);
}

TEST(ErrorToast, LeavesOnceTheUserMovesOnAndItsDurationHasPassed)
{
    EnglishTexts english;
    QWidget host;
    host.resize(800, 600);
    // Two line edits give the focus somewhere to move.
    auto *first = new QLineEdit(&host);
    auto *second = new QLineEdit(&host);
    second->move(0, 40);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    first->setFocus();
    // Waits for real keyboard focus, because the toast's leaving depends on a change of focus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }, 10000));

    // Staying where the error found them keeps it up past its duration.
    ErrorToast *toast = ErrorToast::show(&host, QStringLiteral("first failure"), {});
    // With a 200 ms duration and no focus change, the toast must still be there after 600 ms, so
    // qWaitFor returns false.
    toast->setDuration(std::chrono::milliseconds(200));
    EXPECT_FALSE(QTest::qWaitFor([&] { return ErrorToast::current(&host) == nullptr; }, 600));

    // Moving to another widget lets it go.
    second->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ErrorToast::current(&host) == nullptr; }, 10000));
}

// However narrow the workspace, every toolbar button stays whole: the
// scroll bar of a toolbar wider than the workspace sits below the buttons,
// and scrolling brings each one fully into view.
TEST(TilingAppearance, EveryToolbarButtonStaysWholeAndReachable)
{
    EnglishTexts english;
    // Three workspace widths from wide to narrow; at the narrower ones the toolbar outgrows its
    // scroll area.
    for (const int width : {1400, 1000, 700}) {
        SCOPED_TRACE(width);
        WorkspaceFixture f(TilingLayout::defaults(), QSize(width, 700));
        auto *scroll = f.workspace()->findChild<QScrollArea *>(QStringLiteral("tiling-toolbar-scroll"));
        ASSERT_NE(scroll, nullptr);
        QWidget *viewport = scroll->viewport();
        const QScrollBar *bar = scroll->horizontalScrollBar();
        const QList<QToolButton *> buttons = scroll->widget()->findChildren<QToolButton *>();
        ASSERT_FALSE(buttons.isEmpty());
        for (QToolButton *button : buttons) {
            // Buttons hidden in the toolbar are skipped, since only visible ones need to be
            // reachable.
            if (!button->isVisibleTo(scroll->widget()))
                continue;
            SCOPED_TRACE(button->objectName().toStdString());
            // Scrolling to the button with zero margins and then settling must bring the whole
            // button inside the viewport.
            scroll->ensureWidgetVisible(button, 0, 0);
            f.settle();
            const QRect shown(button->mapTo(viewport, QPoint(0, 0)), button->size());
            EXPECT_TRUE(viewport->rect().contains(shown))
                << shown.x() << "," << shown.y() << " in " << viewport->width() << "x" << viewport->height();
            // While the horizontal bar is visible, it must not overlap any button.
            if (bar->isVisible()) {
                const QRect barRect(bar->mapTo(scroll, QPoint(0, 0)), bar->size());
                EXPECT_FALSE(barRect.intersects(QRect(button->mapTo(scroll, QPoint(0, 0)), button->size())));
            }
        }
    }
}
