#include "ui/common/transfer_bar.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

TransferProgress receiving(int percent)
{
    TransferProgress progress;
    progress.title = QStringLiteral("Receiving objects");
    progress.percent = percent;
    progress.current = percent;
    progress.total = 100;
    progress.size = QStringLiteral("1.00 MiB");
    return progress;
}

} // namespace

// git may report hundreds of times a second; the views hear of it at most
// once per interval, at once for the first report, and the last report
// always arrives.
TEST(TransferFeed, PassesOnAtMostOneReportPerIntervalAndAlwaysTheLast)
{
    TransferFeed feed;
    QList<qint64> heardAt;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&feed, &TransferFeed::changed, [&] { heardAt.append(clock.elapsed()); });
    feed.start();
    heardAt.clear();

    for (int percent = 1; percent <= 99; ++percent)
        feed.report(receiving(percent));
    ASSERT_EQ(heardAt.size(), 1) << "the first report is shown at once, the burst is held back";
    EXPECT_EQ(feed.progress()->percent, 1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return heardAt.size() == 2; }, 10000));
    EXPECT_EQ(feed.progress()->percent, 99);
    EXPECT_GE(heardAt[1] - heardAt[0], TransferFeed::kInterval.count());

    // After finish() the bar goes and a late report is dropped.
    feed.finish();
    EXPECT_FALSE(feed.progress());
    const qsizetype heard = heardAt.size();
    feed.report(receiving(100));
    EXPECT_FALSE(feed.progress());
    EXPECT_EQ(heardAt.size(), heard);
}

TEST(TransferBar, FollowsItsFeedAndCancelRunsTheCallback)
{
    TransferFeed feed;
    int cancels = 0;
    QWidget window;
    auto *bar = new TransferBar(&window);
    bar->setFeed(&feed, [&cancels] { ++cancels; });
    window.show();
    EXPECT_FALSE(bar->isVisible());

    feed.start();
    ASSERT_TRUE(bar->isVisible());
    // Before git's first report the bar only says that something happens.
    EXPECT_EQ(bar->bar()->maximum(), 0);
    feed.report(receiving(42));
    EXPECT_EQ(bar->bar()->maximum(), 100);
    EXPECT_EQ(bar->bar()->value(), 42);
    EXPECT_EQ(bar->label()->text(), QStringLiteral("Receiving objects: 42% · 1.00 MiB"));

    QTest::mouseClick(bar->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancels, 1);

    feed.finish();
    EXPECT_FALSE(bar->isVisible());
}
