#include "core/git/process_run.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QTimer>

#include <csignal>
#include <memory>

#include <sys/types.h>
#include <unistd.h>

namespace corvane {

bool appendCapped(QByteArray &kept, const QByteArray &chunk, std::optional<qint64> cap)
{
    if (!cap) {
        kept.append(chunk);
        return false;
    }
    const qint64 remaining = *cap - kept.size();
    if (remaining >= chunk.size()) {
        kept.append(chunk);
        return false;
    }
    if (remaining > 0)
        kept.append(chunk.constData(), remaining);
    return true;
}

void Cancellation::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    if (m_stop)
        m_stop();
}

namespace {

int g_liveProcesses = 0;
QList<QProcess *> g_running;

void collectDescendants(qint64 pid, QList<qint64> &out, QSet<qint64> &seen)
{
    QFile file(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = file.readAll().trimmed();
    for (const QByteArray &entry : text.split(' ')) {
        bool ok = false;
        const qint64 child = entry.trimmed().toLongLong(&ok);
        // `seen` guards against a pid reused while we walk.
        if (!ok || child <= 0 || seen.contains(child))
            continue;
        seen.insert(child);
        collectDescendants(child, out, seen);
        out.append(child);
    }
}

// Owns the QProcess and its buffers and resumes the awaiting coroutine once
// the process has ended (or could not start, or was killed at the limit).
class ProcessCollector : public QObject {
    Q_OBJECT

public:
    explicit ProcessCollector(ProcessRequest request)
        : m_request(std::move(request))
    {
        ++g_liveProcesses;
        g_running.append(m_process);
        m_process->setProgram(m_request.program);
        m_process->setArguments(m_request.arguments);
        if (!m_request.workingDirectory.isEmpty())
            m_process->setWorkingDirectory(m_request.workingDirectory);
        m_process->setProcessEnvironment(m_request.environment);
        // git never gets input: its standard input is /dev/null from the start.
        m_process->setStandardInputFile(QProcess::nullDevice());
        // A session (and so a process group) of its own: everything git
        // starts stays in the group, even a helper whose parent has already
        // exited, so the time limit can end them all at once. Without a
        // controlling terminal no helper can stop to ask on a terminal
        // nobody sees.
        m_process->setChildProcessModifier([] { ::setsid(); });

        QObject::connect(m_process, &QProcess::readyReadStandardOutput, this, [this] { drainOutput(); });
        QObject::connect(m_process, &QProcess::readyReadStandardError, this, [this] { drainError(); });
        QObject::connect(m_process, &QProcess::finished, this,
            [this](int code, QProcess::ExitStatus status) { onFinished(code, status); });
        QObject::connect(
            m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) { onError(error); });
        m_limit.setSingleShot(true);
        QObject::connect(&m_limit, &QTimer::timeout, this, [this] { onTimeLimit(); });
    }

    ~ProcessCollector() override
    {
        if (m_request.cancellation)
            m_request.cancellation->setStop({});
        g_running.removeOne(m_process);
        if (!m_done)
            --g_liveProcesses;
        if (m_process->state() == QProcess::NotRunning) {
            delete m_process;
            return;
        }
        // Only a child that survived the kill (stuck in the kernel) is still
        // here. Waiting for it would stall the window; it is reaped whenever
        // it finally ends (a QProcess destroyed while running would wait).
        terminateProcessTree(m_process->processId());
        QObject::connect(m_process, &QProcess::finished, m_process, &QObject::deleteLater);
    }

    void start()
    {
        if (const std::shared_ptr<Cancellation> &cancellation = m_request.cancellation) {
            if (cancellation->cancelled()) {
                complete(ProcessOutcome::Kind::Cancelled);
                return;
            }
            cancellation->setStop([this] { stop(ProcessOutcome::Kind::Cancelled); });
        }
        m_limit.start(m_request.timeLimit);
        m_process->start(QIODevice::ReadOnly);
    }

    // The awaiter is a separate plain struct: QCoro treats QObjects specially.
    struct Awaiter {
        ProcessCollector *collector;
        bool await_ready() const noexcept { return collector->m_done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { collector->m_waiter = handle; }
        ProcessOutcome await_resume() { return std::move(collector->m_outcome); }
    };
    Awaiter finished() { return Awaiter {this}; }

private:
    void drainOutput()
    {
        const QByteArray chunk = m_process->readAllStandardOutput();
        if (chunk.isEmpty())
            return;
        heardFrom();
        if (appendCapped(m_outcome.out, chunk, m_request.maxOutputBytes))
            m_outcome.truncated = true;
        if (m_request.onStandardOutput && !m_stopping)
            m_request.onStandardOutput(chunk);
    }
    void drainError()
    {
        const QByteArray chunk = m_process->readAllStandardError();
        if (chunk.isEmpty())
            return;
        heardFrom();
        m_outcome.err.append(chunk);
        if (m_request.onStandardError && !m_stopping)
            m_request.onStandardError(chunk);
    }

    void heardFrom()
    {
        if (m_request.limitIdleTimeOnly && !m_done && !m_stopping)
            m_limit.start(m_request.timeLimit);
    }

    void onFinished(int code, QProcess::ExitStatus status)
    {
        if (m_done)
            return;
        drainOutput();
        drainError();
        if (m_stopping) {
            complete(*m_stopping);
            return;
        }
        if (m_streamError) {
            complete(ProcessOutcome::Kind::StreamError);
            return;
        }
        // A child ended by a signal reports 128 + signal, as shells do.
        m_outcome.exitCode = status == QProcess::CrashExit ? 128 + code : code;
        complete(ProcessOutcome::Kind::Finished);
    }

    void onError(QProcess::ProcessError error)
    {
        if (m_done)
            return;
        switch (error) {
        case QProcess::FailedToStart:
            m_outcome.errorText = m_process->errorString();
            complete(ProcessOutcome::Kind::StartFailed);
            break;
        case QProcess::ReadError:
            m_streamError = true;
            m_outcome.errorText = m_process->errorString();
            break;
        default:
            // Crashes arrive as finished(); write errors cannot happen (no input).
            break;
        }
    }

    void onTimeLimit() { stop(ProcessOutcome::Kind::TimedOut); }

    // Kills the whole tree at the time limit or on request; the outcome is
    // `kind` whatever the killed process reports.
    void stop(ProcessOutcome::Kind kind)
    {
        if (m_done || m_stopping)
            return;
        m_stopping = kind;
        const qint64 pid = m_process->processId();
        if (pid > 0)
            terminateProcessTree(pid);
        else
            m_process->kill();
        // Wait for the kill to be reaped, but never forever (a process stuck
        // in the kernel): after a grace period report the outcome anyway.
        QTimer::singleShot(5000, this, [this, kind] {
            if (!m_done)
                complete(kind);
        });
    }

    void complete(ProcessOutcome::Kind kind)
    {
        m_done = true;
        --g_liveProcesses;
        m_limit.stop();
        m_outcome.kind = kind;
        if (kind != ProcessOutcome::Kind::Finished) {
            m_outcome.out.clear();
            m_outcome.truncated = false;
        }
        if (kind == ProcessOutcome::Kind::TimedOut || kind == ProcessOutcome::Kind::Cancelled)
            m_outcome.err.clear();
        if (m_waiter) {
            // Resume from the event loop, never from inside a QProcess signal,
            // so the coroutine may drop us right away.
            auto waiter = std::exchange(m_waiter, {});
            QMetaObject::invokeMethod(
                this, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        }
    }

    ProcessRequest m_request;
    QProcess *m_process = new QProcess;
    QTimer m_limit;
    ProcessOutcome m_outcome;
    bool m_done = false;
    std::optional<ProcessOutcome::Kind> m_stopping; // killed at the time limit or on request
    bool m_streamError = false;
    std::coroutine_handle<> m_waiter;
};

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace

int liveProcessCount()
{
    return g_liveProcesses;
}

void terminateLiveProcesses()
{
    for (QProcess *process : std::as_const(g_running))
        if (process->state() != QProcess::NotRunning)
            terminateProcessTree(process->processId());
}

QList<qint64> processDescendants(qint64 pid)
{
    QList<qint64> out;
    QSet<qint64> seen {pid};
    collectDescendants(pid, out, seen);
    return out;
}

void terminateProcessTree(qint64 pid)
{
    if (pid <= 0)
        return;
    const auto target = static_cast<pid_t>(pid);
    // A child started by runProcess leads its own process group. Stopping
    // the group first means none of its members can fork any more, so
    // nothing is born between the walk below and the kill.
    const bool leadsGroup = ::getpgid(target) == target && target != ::getpgrp();
    if (leadsGroup)
        ::kill(-target, SIGSTOP);
    // Descendants that left the group (or a tree started elsewhere) are
    // found by walking it; each is stopped as soon as it is found, and the
    // walk repeats until it finds nobody new.
    QList<qint64> found;
    QSet<qint64> stopped;
    for (int round = 0; round < 16; ++round) {
        bool fresh = false;
        for (qint64 child : processDescendants(pid)) {
            if (stopped.contains(child))
                continue;
            ::kill(static_cast<pid_t>(child), SIGSTOP);
            stopped.insert(child);
            found.append(child);
            fresh = true;
        }
        if (!fresh)
            break;
    }
    if (leadsGroup)
        ::kill(-target, SIGKILL);
    for (qint64 child : std::as_const(found))
        ::kill(static_cast<pid_t>(child), SIGKILL);
    ::kill(target, SIGKILL);
}

QCoro::Task<ProcessOutcome> runProcess(ProcessRequest request)
{
    std::unique_ptr<ProcessCollector, DeleteLater> collector(new ProcessCollector(std::move(request)));
    collector->start();
    co_return co_await collector->finished();
}

} // namespace corvane

#include "process_run.moc"
