#include "core/app/file_jobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPointer>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace corvane::files {

namespace {

// One thread draining a queue in order. A plain queue rather than an event
// loop: at shutdown it must still finish every job already posted, and Qt no
// longer delivers queued events while the application object is going away.
class JobThread : public QObject {
    Q_OBJECT

public:
    explicit JobThread(QObject *parent)
        : QObject(parent)
        , m_thread([this] { run(); })
    {
    }

    ~JobThread() override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    void post(std::function<void()> job)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread; // last: started once the queue exists
};

JobThread *jobThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    // Owned by the application so that it is joined before the process ends.
    static QMutex mutex;
    static QPointer<JobThread> thread;
    const QMutexLocker lock(&mutex);
    if (!thread)
        thread = new JobThread(app);
    return thread;
}

bool syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

void detail::post(std::function<void()> job)
{
    if (JobThread *thread = jobThread())
        thread->post(std::move(job));
    else
        job();
}

bool ensureFolder(const QString &folder)
{
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    const QString temporary = path + QStringLiteral(".tmp");
    {
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
            file.close();
            QFile::remove(temporary);
            return false;
        }
        file.close();
        if (file.error() != QFileDevice::NoError)
            return false;
    }
    // QFile::rename refuses to replace an existing file; rename(2) replaces
    // it in one step, which is the point of the temporary file.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    // Make the new directory entry itself durable; the data already is.
    syncFolderOf(path);
    return true;
}

} // namespace corvane::files

#include "file_jobs.moc"
