#pragma once

// Runs a coroutine to completion from a test by spinning the event loop.
// Test-only: product code never blocks on a task.

#include <QCoreApplication>
#include <QEventLoop>

#include <qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>

namespace corvane::test {

namespace detail {
template <typename T>
QCoro::Task<void> drive(
    QCoro::Task<T> task, std::optional<T> *value, std::exception_ptr *error, bool *done, QEventLoop *loop)
{
    try {
        value->emplace(co_await std::move(task));
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}
inline QCoro::Task<void> driveVoid(QCoro::Task<void> task, std::exception_ptr *error, bool *done, QEventLoop *loop)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}
} // namespace detail

// Waits for `task`, rethrowing what it threw.
template <typename T> T await(QCoro::Task<T> task)
{
    bool done = false;
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QEventLoop loop;
        auto driver = detail::driveVoid(std::move(task), &error, &done, &loop);
        if (!done)
            loop.exec();
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> value;
        QEventLoop loop;
        auto driver = detail::drive(std::move(task), &value, &error, &done, &loop);
        if (!done)
            loop.exec();
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
}

} // namespace corvane::test
