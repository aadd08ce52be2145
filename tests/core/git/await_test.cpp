// The test helper that awaits a coroutine gives up after its time limit, so
// a hang fails its test in seconds instead of at ctest's limit.
#include "support/await.h"

#include <QElapsedTimer>

#include <QTest>
#include <QTimer>

#include <qcorotimer.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

bool g_hangReleased = false;

// Hangs until `release` fires (it runs for a day unless restarted), so the
// test can let the abandoned frame finish, and be freed, once the wait has
// given up on it.
QCoro::Task<int> hangsUntil(QTimer *release)
{
    co_await release;
    g_hangReleased = true;
    co_return 1;
}

QCoro::Task<int> finishesSoon()
{
    co_await QCoro::sleepFor(10ms);
    co_return 7;
}

bool g_timeoutThrown = false;

void awaitAHang(QTimer *release)
{
    try {
        corvane::test::await(hangsUntil(release), 200ms);
    } catch (const corvane::test::AwaitTimeout &) {
        g_timeoutThrown = true;
    }
}

} // namespace

TEST(Await, AHangFailsTheTestAtTheLimit)
{
    QElapsedTimer clock;
    clock.start();
    QTimer release;
    release.setSingleShot(true);
    release.start(24h);
    EXPECT_NONFATAL_FAILURE(awaitAHang(&release), "did not finish within 200 ms");
    EXPECT_TRUE(g_timeoutThrown);
    EXPECT_LT(clock.elapsed(), 30000);
    release.start(0);
    EXPECT_TRUE(QTest::qWaitFor([] { return g_hangReleased; }, 10000));
}

TEST(Await, AFinishedTaskGivesItsValue)
{
    EXPECT_EQ(corvane::test::await(finishesSoon()), 7);
}
