#include "core/files/file_jobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPointer>
#include <QRandomGenerator>

#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <fcntl.h>
#include <limits>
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

// `path`, this process's id, a random part and ".tmp": unique among the
// writers of one user, and never a name a reader looks at.
QString temporaryNameFor(const QString &path)
{
    return path
        + QStringLiteral(".%1.%2.tmp")
              .arg(QCoreApplication::applicationPid())
              .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

bool processIsGone(qint64 pid)
{
    return pid <= 0 || pid > std::numeric_limits<pid_t>::max() || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
}

// The temporary files a writer killed between creating and renaming left
// beside `path`. Only files whose writer is gone are removed: a second
// Corvane writing right now keeps its file. Each path is looked at once per
// run, on its first write.
void removeLeftoversOnce(const QString &path)
{
    static QMutex mutex;
    static QSet<QString> looked;
    {
        const QMutexLocker lock(&mutex);
        if (looked.contains(path))
            return;
        looked.insert(path);
    }
    const QFileInfo target(path);
    static const QRegularExpression leftover(QStringLiteral("^\\.(\\d+)\\.[0-9a-f]{16}\\.tmp$"));
    const QString prefix = target.fileName();
    const QDir folder = target.absoluteDir();
    const QStringList names = folder.entryList({prefix + QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = leftover.match(name.mid(prefix.size()));
        if (match.hasMatch() && processIsGone(match.captured(1).toLongLong()))
            QFile::remove(folder.filePath(name));
    }
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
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
    // Every write gets a temporary file of its own, created exclusively: a
    // second Corvane of the same user (or a second write of this one) never
    // writes into a file this write is about to rename.
    removeLeftoversOnce(path);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(temporaryNameFor(path));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // rename(2) replaces the old file in one step, which is the point of the
    // temporary file; QFile::rename would refuse to replace it.
    if (!written || !closed || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    // Make the new directory entry itself durable; the data already is.
    syncFolderOf(path);
    return true;
}

} // namespace corvane::files

#include "file_jobs.moc"
