#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <chrono>
#include <coroutine>
#include <optional>

namespace corvane {

// What to start: never through a shell, standard input closed from the start.
struct ProcessRequest {
    QString program;
    QStringList arguments;
    QString workingDirectory; // empty: inherit
    QProcessEnvironment environment;
    std::chrono::milliseconds timeLimit {120000};
    std::optional<qint64> maxOutputBytes; // cap for standard output only
};

struct ProcessOutcome {
    enum class Kind { Finished, TimedOut, StartFailed, StreamError };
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
