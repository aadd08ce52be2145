#pragma once

// Benchmarks drive coroutines the way tests do: spin a local event loop
// until the task is done. Never for product code.

#include "tests/support/await.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace corvane::bench {

inline double elapsedMs(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Processes events until `done` holds; git children and timers wake the loop.
inline void spinUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

template <typename T> T runToCompletion(QCoro::Task<T> task)
{
    return corvane::test::await(std::move(task));
}

} // namespace corvane::bench
