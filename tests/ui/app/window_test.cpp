// The classic window as a whole: what a stored preference, the command line,
// the platform's font and the screen do to it, and the way to the error log.

#include "ui_helpers.h"

#include "ui/app/main_window.h"
#include "ui/common/theme.h"

#include <QDir>
#include <QImage>
#include <QScreen>
#include <QToolButton>

using namespace corvane;
using namespace corvane::test;

namespace {

QByteArray settingsWith(const TempRepo &repo, const char *extra)
{
    return "{\"lastPath\":\"" + repo.path().toUtf8() + "\",\"recentRepositories\":[]" + extra + "}";
}

// Starts and waits until the repository start-up opens is on screen.
void startUntilOpen(UiDriver &ui, std::optional<QString> folder = std::nullopt)
{
    ui.start(std::move(folder));
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().repository() != nullptr; }));
    ui.waitIdle();
}

} // namespace

TEST(ClassicWindow, AFolderNamedOnTheCommandLineOpensAndIsRemembered)
{
    TempRepo last;
    last.write("a.txt", "a\n").commit("first");
    TempRepo named;
    named.write("docs/b.txt", "b\n").commit("first");
    UiDriver ui(UiDriver::Options {.settingsJson = settingsWith(last, "")});
    startUntilOpen(ui, named.file(QStringLiteral("docs")));
    const QString top = QDir(named.path()).canonicalPath();
    EXPECT_EQ(ui.state().repository()->path, top);
    EXPECT_EQ(ui.state().recentRepositories(), QStringList {top});
    EXPECT_NE(ui.find(QStringLiteral("dashboard")), nullptr);
    EXPECT_NE(ui.find(QStringLiteral("recent-0")), nullptr);
}

TEST(ClassicWindow, TheErrorBadgeShowsUnseenErrorsAndOpensTheLog)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    UiDriver ui;
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().startupReady(); }));
    ui.waitIdle();
    EXPECT_EQ(ui.find(QStringLiteral("open-error-log")), nullptr) << "nothing to show yet";

    ui.openThroughChooser(repo.path());
    for (int i = 0; i < 6; ++i) {
        ui.state().switchBranch(QStringLiteral("no-such-branch-%1").arg(i));
        ui.waitIdle();
    }
    auto *badge = ui.find<QToolButton>(QStringLiteral("open-error-log"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), QStringLiteral("5"));
    EXPECT_EQ(badge->accessibleName(), QStringLiteral("Error log"));
    EXPECT_TRUE(ui.window().rect().contains(badge->geometry()));
    // Rounded: the corner shows the window, the middle the badge.
    const QImage shot = ui.window().grab(badge->geometry()).toImage();
    EXPECT_NE(shot.pixelColor(1, 1), shot.pixelColor(shot.width() / 2, 2)) << "a square block";

    ui.click(QStringLiteral("open-error-log"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("recent-error-dialog")), nullptr);
    EXPECT_EQ(ui.state().errorCount(), 0);
    // Still there to reopen the log, no longer counting.
    EXPECT_TRUE(badge->isVisible());
    EXPECT_TRUE(badge->text().isEmpty());
}

TEST(ClassicWindow, TheTextScaleFollowsThePlatformFont)
{
    struct Case {
        double points;
        double scale;
    };
    for (const Case &c : {Case {8, 1.0}, Case {10, 1.0}, Case {12.5, 1.25}, Case {20, 2.0}})
        EXPECT_DOUBLE_EQ(textScaleForFont(c.points), c.scale) << c.points;

    UiDriver ui;
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().startupReady(); }));
    setTextScaleFactor(std::nullopt);
    const QFont original = QApplication::font();
    ui.window().resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ui.window().scaffold()->isNarrow());

    // The user picks a larger interface font: 1000 pixels are now narrow
    // (the threshold grows to 1350), without anything but the font changing.
    QFont larger = original;
    larger.setPointSizeF(15);
    QApplication::setFont(larger);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(textScaleFactor(), 1.5);
    EXPECT_TRUE(ui.window().scaffold()->isNarrow());
    EXPECT_NE(ui.find(QStringLiteral("top-bar")), nullptr);

    // The environment variable's place: a fixed scale wins over the font.
    setTextScaleFactor(1.0);
    QApplication::setFont(original);
    QApplication::setFont(larger);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ui.window().scaffold()->isNarrow());
    QApplication::setFont(original);
}

TEST(ClassicWindow, TheFirstWindowFitsTheScreensFreeArea)
{
    struct Case {
        QRect available;
        QSize size;
    };
    const Case cases[] = {
        {QRect(0, 0, 1920, 1050), QSize(1280, 820)},
        {QRect(0, 32, 1366, 736), QSize(1229, 662)},
        {QRect(1920, 0, 1024, 600), QSize(921, 540)},
    };
    for (const Case &c : cases) {
        const QRect frame = MainWindow::initialGeometry(c.available);
        EXPECT_EQ(frame.size(), c.size) << c.available.width();
        EXPECT_TRUE(c.available.contains(frame)) << c.available.width();
    }

    // The offscreen screen is smaller than the preferred size.
    AppState state;
    MainWindow window(&state);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect available = window.screen()->availableGeometry();
    ASSERT_LT(available.width(), MainWindow::kPreferredSize.width());
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();
}
