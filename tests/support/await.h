#pragma once

// Runs a coroutine to completion from a test by spinning the event loop.
// Test-only: product code never blocks on a task.
//
// Every wait has a time limit (60 seconds unless the caller gives another,
// or CORVANE_TEST_AWAIT_SECONDS says otherwise), so a hang fails its test
// in seconds with a clear message instead of running into ctest's limit.
// Benchmarks use this header too, without GoogleTest.

#include <QByteArray>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace corvane::test {

// Thrown by await() when the task did not finish in time.
class AwaitTimeout : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fails the running test; defined by the test entry point. Programs
// without one (the benchmarks) leave it undefined and only get the throw.
__attribute__((weak)) void reportAwaitTimeout(const std::string &message);

namespace detail {

inline std::chrono::milliseconds defaultAwaitLimit()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("CORVANE_TEST_AWAIT_SECONDS", &ok);
    return std::chrono::seconds(ok && seconds > 0 ? seconds : 60);
}

// Shared with the driving coroutine, which may outlive a wait that gave up:
// it then finishes into this state and never touches a destroyed frame.
template <typename T> struct AwaitState {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value {};
    std::exception_ptr error;
    bool done = false;
    QPointer<QEventLoop> loop;

    void finish()
    {
        done = true;
        if (loop)
            loop->quit();
    }
};

template <typename T> QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<AwaitState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            state->value.emplace(co_await std::move(task));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->finish();
}

} // namespace detail

// Waits for `task`, rethrowing what it threw. Past `limit` the current test
// fails and AwaitTimeout is thrown (the task is left running).
template <typename T> T await(QCoro::Task<T> task, std::chrono::milliseconds limit = detail::defaultAwaitLimit())
{
    auto state = std::make_shared<detail::AwaitState<T>>();
    QEventLoop loop;
    state->loop = &loop;
    auto driver = detail::drive(std::move(task), state);
    bool timedOut = false;
    if (!state->done) {
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        deadline.start(limit);
        loop.exec();
    }
    state->loop = nullptr;
    if (timedOut && !state->done) {
        const std::string message
            = "await: the task did not finish within " + std::to_string(limit.count()) + " ms; it may hang";
        if (reportAwaitTimeout)
            reportAwaitTimeout(message);
        throw AwaitTimeout(message);
    }
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

} // namespace corvane::test
