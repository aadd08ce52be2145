#pragma once

// Benchmarks drive coroutines the way tests do: spin a local event loop
// until the task is done. Never for product code.

#include "tests/support/await.h"

namespace corvane::bench {

template <typename T> T runToCompletion(QCoro::Task<T> task)
{
    return corvane::test::await(std::move(task));
}

} // namespace corvane::bench
