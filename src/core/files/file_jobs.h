#pragma once

// Small file jobs that must not stall the GUI thread (an fsync can take a
// noticeable time on a busy disk). They run one at a time, in the order they
// were posted, on one background thread, and their results come back to the
// awaiting coroutine on its own thread through a QFuture.

#include <QByteArray>
#include <QFuture>
#include <QPromise>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace corvane::files {

// Writes `bytes` to a temporary file of this write's own beside `path`
// (`path`, ".", the process id, ".", a random part and ".tmp", created
// exclusively), flushes it to the disk and renames it over `path`. A reader,
// a crash or a second Corvane writing the same file at the same moment only
// ever meets the old or a new file whole. The folder must exist. Returns
// false on any failure; the old file is then untouched and the temporary
// file removed. The first write of a path in a run also removes temporary
// files of that path left by writers that were killed before renaming.
bool writeAtomically(const QString &path, const QByteArray &bytes);

// Creates `folder` with any missing parents; true when it exists afterwards.
bool ensureFolder(const QString &folder);

namespace detail {
void post(std::function<void()> job);
}

// Runs `job` on the background file thread after every job posted before it.
// Without an application object (command-line tools, fuzzers) the job runs at
// once on the calling thread.
template <typename Job> QFuture<std::invoke_result_t<Job>> runInOrder(Job job)
{
    using Result = std::invoke_result_t<Job>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    detail::post([promise, job = std::move(job)]() mutable {
        if constexpr (std::is_void_v<Result>) {
            job();
        } else {
            promise->addResult(job());
        }
        promise->finish();
    });
    return future;
}

} // namespace corvane::files
