// The test helper that awaits a coroutine gives up after its time limit, so
// a hang fails its test in seconds instead of at ctest's limit.
#include "support/await.h"

#include <QElapsedTimer>

#include <qcorotimer.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

QCoro::Task<int> neverFinishes()
{
    co_await QCoro::sleepFor(24h);
    co_return 1;
}

QCoro::Task<int> finishesSoon()
{
    co_await QCoro::sleepFor(10ms);
    co_return 7;
}

bool g_timeoutThrown = false;

void awaitAHang()
{
    try {
        corvane::test::await(neverFinishes(), 200ms);
    } catch (const corvane::test::AwaitTimeout &) {
        g_timeoutThrown = true;
    }
}

} // namespace

TEST(Await, AHangFailsTheTestAtTheLimit)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_NONFATAL_FAILURE(awaitAHang(), "did not finish within 200 ms");
    EXPECT_TRUE(g_timeoutThrown);
    EXPECT_LT(clock.elapsed(), 30000);
}

TEST(Await, AFinishedTaskGivesItsValue)
{
    EXPECT_EQ(corvane::test::await(finishesSoon()), 7);
}
