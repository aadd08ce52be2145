#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

namespace corvane {

// Stops a running process when asked (a Cancel button): its whole process
// group and every descendant end at once. Shared by whoever may ask and the
// run; asking before the start stops the process as soon as it starts,
// asking after the end does nothing.
class Cancellation {
public:
    void cancel();
    bool cancelled() const { return m_cancelled; }
    // For the runner: how to stop the process it runs now (empty: none).
    void setStop(std::function<void()> stop) { m_stop = std::move(stop); }

private:
    bool m_cancelled = false;
    std::function<void()> m_stop;
};

// What to start: never through a shell, standard input closed from the start.
struct ProcessRequest {
    QString program;
    QStringList arguments;
    QString workingDirectory; // empty: inherit
    QProcessEnvironment environment;
    std::chrono::milliseconds timeLimit {120000};
    // The limit counts from the last output instead of the start: a long
    // transfer that keeps reporting progress is never cut off.
    bool limitIdleTimeOnly = false;
    std::optional<qint64> maxOutputBytes; // cap for standard output only
    // Each piece of standard error as it arrives (it is kept whole as well).
    std::function<void(QByteArrayView)> onStandardError;
    // Each piece of standard output as it arrives, for readers that show
    // results before the process ends (it is kept whole as well).
    std::function<void(QByteArrayView)> onStandardOutput;
    std::shared_ptr<Cancellation> cancellation;
};

struct ProcessOutcome {
    enum class Kind { Finished, TimedOut, StartFailed, StreamError, Cancelled };
    Kind kind = Kind::Finished;
    int exitCode = 0;
    QByteArray out;
    QByteArray err;
    bool truncated = false;
    QString errorText; // StartFailed / StreamError
};

// Runs one process to its end on the event loop and hands back what it
// printed. The process runs in a session and process group of its own; on
// time-out that group and the whole process tree are killed.
QCoro::Task<ProcessOutcome> runProcess(ProcessRequest request);

// SIGKILLs the process group `pid` leads (every process runProcess starts
// leads one), every descendant of `pid` found through
// /proc/<pid>/task/<pid>/children, and `pid` itself. All of them are
// stopped first, so none can fork a process that escapes.
void terminateProcessTree(qint64 pid);

// Descendants of `pid`, each listed after its own descendants.
QList<qint64> processDescendants(qint64 pid);

// How many child processes started here are still being collected (lets
// tests and benchmarks wait until the application is idle).
int liveProcessCount();

// Kills every process still being collected, with its descendants. Called
// when the application quits, so that no git started by it (a long fetch,
// say) outlives it.
void terminateLiveProcesses();

// Appends `chunk` to `kept` honouring `cap`; returns true when bytes were dropped.
bool appendCapped(QByteArray &kept, const QByteArray &chunk, std::optional<qint64> cap);

} // namespace corvane
