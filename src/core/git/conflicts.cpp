#include "core/git/conflicts.h"

#include "core/files/file_jobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <qcorofuture.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <exception>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::conflicts {

namespace {

[[noreturn]] void raise(const QString &code)
{
    throw ConflictException(code);
}

[[noreturn]] void raiseFileSystemError(const char *what, const QString &path)
{
    const int error = errno;
    throw FileSystemError(std::string(what) + " " + path.toStdString() + ": " + std::system_category().message(error));
}

// Closes a descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    // Closes now and reports the error close() may deliver late (NFS, full disk).
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

enum class EntryType { Missing, Directory, RegularFile, Link, Other };

// The type of `path` itself, links not followed.
EntryType entryType(const QString &path)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return EntryType::Missing;
        raiseFileSystemError("lstat", path);
    }
    if (S_ISLNK(info.st_mode))
        return EntryType::Link;
    if (S_ISDIR(info.st_mode))
        return EntryType::Directory;
    if (S_ISREG(info.st_mode))
        return EntryType::RegularFile;
    return EntryType::Other;
}

bool isUnsafeSegment(const QString &segment)
{
    return segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")
        || segment.compare(QLatin1String(".git"), Qt::CaseInsensitive) == 0;
}

struct UnmergedEntry {
    QString mode;
    QString object;
    int stage = 0;
};

// Entries of `ls-files --unmerged -z`: "<mode> <object> <stage>\t<path>\0".
// Anything else, another path, or a stage that is not a regular file (a
// link, a submodule) cannot be written back faithfully.
QList<UnmergedEntry> parseUnmergedEntries(const QString &listing, const QString &path)
{
    static const QRegularExpression objectName(QStringLiteral("^(?:[0-9a-f]{40}|[0-9a-f]{64})\\z"));
    QList<UnmergedEntry> entries;
    for (QStringView entry : QStringView(listing).split(QChar(0), Qt::SkipEmptyParts)) {
        const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
        if (tab < 0 || entry.sliced(tab + 1) != path)
            raise(conflictcode::Unsupported);
        const QList<QStringView> fields = entry.first(tab).split(QLatin1Char(' '));
        if (fields.size() != 3)
            raise(conflictcode::Unsupported);
        UnmergedEntry parsed {fields[0].toString(), fields[1].toString(), 0};
        bool numeric = false;
        parsed.stage = fields[2].toInt(&numeric);
        if ((parsed.mode != kRegularMode && parsed.mode != kExecutableMode) || !numeric || parsed.stage < 1
            || parsed.stage > 3 || !objectName.match(parsed.object).hasMatch())
            raise(conflictcode::Unsupported);
        entries.append(std::move(parsed));
    }
    return entries;
}

QCoro::Task<GitResult> listUnmerged(GitRunner::Ptr runner, QString repositoryPath, QString path)
{
    const QStringList args {
        QStringLiteral("ls-files"), QStringLiteral("--unmerged"), QStringLiteral("-z"), QStringLiteral("--"), path};
    co_return co_await runner->git(repositoryPath, args);
}

// The permission bits of the written file. An explicit mode only touches
// the execute bits: executable means "executable by whoever may read it".
mode_t resultPermissions(std::optional<mode_t> existing, const std::optional<QString> &mode)
{
    mode_t bits = existing.value_or(0644);
    if (!mode)
        return bits;
    bits &= ~mode_t(0111);
    if (*mode == kExecutableMode) {
        if (bits & S_IRUSR)
            bits |= S_IXUSR;
        if (bits & S_IRGRP)
            bits |= S_IXGRP;
        if (bits & S_IROTH)
            bits |= S_IXOTH;
    }
    return bits;
}

// The temporary file beside the working file; removed on every way out
// unless it was renamed into place. Only a file this process created
// exclusively is ever removed.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile() { discard(); }

    // Creates "<target>.corvane-<pid>-<microseconds>.tmp" holding `bytes`
    // with exactly `permissions`, flushed to disk.
    void create(const QString &target, const QByteArray &bytes, mode_t permissions)
    {
        const auto micros
            = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
        const QString path
            = target + QStringLiteral(".corvane-%1-%2.tmp").arg(QCoreApplication::applicationPid()).arg(qint64(micros));
        const QByteArray native = QFile::encodeName(path);
        Descriptor fd(::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (fd.get() < 0)
            raiseFileSystemError("create", path);
        m_path = path;

        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd.get(), bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                raiseFileSystemError("write", path);
            done += n;
        }
        // fchmod is not subject to the umask, so the bits are exactly these.
        if (::fchmod(fd.get(), permissions) != 0)
            raiseFileSystemError("chmod", path);
        if (::fsync(fd.get()) != 0)
            raiseFileSystemError("flush", path);
        if (!fd.close())
            raiseFileSystemError("close", path);
    }

    void renameOver(const QString &target)
    {
        if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(target).constData()) != 0)
            raiseFileSystemError("rename", m_path);
        m_path.clear();
    }

    void discard()
    {
        if (!m_path.isEmpty())
            ::unlink(QFile::encodeName(std::exchange(m_path, {})).constData());
    }

private:
    QString m_path;
};

std::optional<mode_t> existingPermissions(const QString &file)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(file).constData(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        raiseFileSystemError("lstat", file);
    }
    return info.st_mode & 0777;
}

void deleteWorkingFile(const QString &file)
{
    if (::unlink(QFile::encodeName(file).constData()) != 0 && errno != ENOENT)
        raiseFileSystemError("delete", file);
}

GitResult failure(const QString &code)
{
    return GitResult::refusal(code, exitcode::Refused);
}

// Runs `job` on the background file thread and hands its value, or what it
// threw, back to the awaiting coroutine: an fsync or a read on a slow disk
// must not freeze the window.
template <typename Job> QCoro::Task<std::invoke_result_t<Job>> onFileThread(Job job)
{
    using Result = std::invoke_result_t<Job>;
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr thrown;
    };
    QFuture<Outcome> running = files::runInOrder([job = std::move(job)]() mutable {
        Outcome outcome;
        try {
            outcome.value.emplace(job());
        } catch (...) {
            outcome.thrown = std::current_exception();
        }
        return outcome;
    });
    Outcome outcome = co_await running;
    if (outcome.thrown)
        std::rethrow_exception(outcome.thrown);
    co_return std::move(*outcome.value);
}

// Replaces the working file with `resultBytes`, or deletes it when there
// are none. Runs on the file thread. The temporary file never outlives a
// failure, and the working file is replaced only while it still holds
// `loadedBytes`, so an edit made in another program meanwhile survives.
// Raises ConflictException or FileSystemError; returning means written.
bool replaceWorkingFile(const QString &repositoryPath, const QString &path, const QString &location,
    const std::optional<QByteArray> &loadedBytes, const std::optional<QByteArray> &resultBytes,
    const std::optional<QString> &mode)
{
    if (!resultBytes) {
        deleteWorkingFile(location);
        return true;
    }
    TemporaryFile temporary;
    const QString folder = QFileInfo(location).absolutePath();
    if (!QDir().mkpath(folder))
        raiseFileSystemError("create folder", folder);
    temporary.create(location, *resultBytes, resultPermissions(existingPermissions(location), mode));
    // The last look before replacing.
    if (!sameConflictBytes(conflictWorkingBytes(conflictFile(repositoryPath, path)), loadedBytes))
        raise(conflictcode::Stale);
    temporary.renameOver(location);
    return true;
}

} // namespace

QString conflictFile(const QString &repositoryPath, const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        raise(conflictcode::Unsafe);
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString &segment : segments) {
        if (isUnsafeSegment(segment))
            raise(conflictcode::Unsafe);
    }

    // The real folder, so that a link above the repository does not count
    // as a link on the way.
    const QString top = QFileInfo(repositoryPath).canonicalFilePath();
    if (top.isEmpty())
        raiseFileSystemError("resolve", repositoryPath);

    QString prefix = top;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (!prefix.endsWith(QLatin1Char('/')))
            prefix += QLatin1Char('/');
        prefix += segments[i];
        const EntryType type = entryType(prefix);
        if (type == EntryType::Missing)
            break; // nothing below it exists either
        const bool last = i == segments.size() - 1;
        if (type != (last ? EntryType::RegularFile : EntryType::Directory))
            raise(conflictcode::Unsupported);
    }
    return (top.endsWith(QLatin1Char('/')) ? top : top + QLatin1Char('/')) + path;
}

std::optional<QByteArray> conflictWorkingBytes(const QString &file)
{
    // O_NOFOLLOW: a link put there after the location check is refused, not
    // read. O_NONBLOCK: a FIFO put there cannot hang the interface.
    Descriptor fd(::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        if (errno == ELOOP)
            raise(conflictcode::Unsupported);
        raiseFileSystemError("open", file);
    }
    struct stat info { };
    if (::fstat(fd.get(), &info) != 0)
        raiseFileSystemError("stat", file);
    if (!S_ISREG(info.st_mode))
        raise(conflictcode::Unsupported);
    if (info.st_size > kConflictSizeLimit)
        raise(conflictcode::Large);

    // Read to the end rather than trusting the size: the file may still grow.
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    std::array<char, 65536> chunk;
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            raiseFileSystemError("read", file);
        if (n == 0)
            break;
        if (bytes.size() + n > kConflictSizeLimit)
            raise(conflictcode::Large);
        bytes.append(chunk.data(), n);
    }
    return bytes;
}

QCoro::Task<ConflictFile> loadConflict(GitRunner::Ptr runner, QString repositoryPath, QString path)
{
    const QString location = conflictFile(repositoryPath, path);

    const GitResult listing = co_await listUnmerged(runner, repositoryPath, path);
    if (!listing.ok())
        raise(conflictcode::Read);
    if (listing.stdOut.isEmpty())
        raise(conflictcode::Stale);
    const QList<UnmergedEntry> entries = parseUnmergedEntries(listing.stdOut, path);

    // The versions are read side by side; all of them, the base included,
    // must fit the limit.
    const RunOptions blobOptions {.maxOutputBytes = kConflictOutputCap, .rawOutput = true};
    std::vector<QCoro::Task<GitResult>> reads;
    for (const UnmergedEntry &entry : entries) {
        const QStringList args {QStringLiteral("cat-file"), QStringLiteral("blob"), entry.object};
        reads.push_back(runner->git(repositoryPath, args, blobOptions));
    }
    std::vector<GitResult> blobs;
    for (QCoro::Task<GitResult> &read : reads)
        blobs.push_back(co_await std::move(read));

    std::array<std::optional<ConflictVersion>, 4> stages;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const GitResult &blob = blobs[size_t(i)];
        if (!blob.ok() || !blob.stdoutBytes)
            raise(conflictcode::Read);
        if (blob.truncated)
            raise(conflictcode::Large);
        stages[size_t(entries[i].stage)] = ConflictVersion(*blob.stdoutBytes, entries[i].mode);
    }

    const auto readWorkingFile = [location] { return conflictWorkingBytes(location); };
    std::optional<QByteArray> workingBytes = co_await onFileThread(readWorkingFile);
    co_return ConflictFile(path, listing.stdOut, std::move(workingBytes), std::move(stages[2]), std::move(stages[3]));
}

QCoro::Task<GitResult> resolveConflict(GitRunner::Ptr runner, QString repositoryPath, ConflictFile loadedFile,
    std::optional<QByteArray> resultBytes, std::optional<QString> mode)
{
    const QString &path = loadedFile.path();
    // Once the working file was replaced or deleted, every failure must say
    // so: the user's result is on disk even though the conflict remains.
    bool written = false;
    GitResult outcome;
    try {
        if (resultBytes && resultBytes->size() > kConflictSizeLimit)
            raise(conflictcode::Large);
        if (mode && *mode != kRegularMode && *mode != kExecutableMode)
            raise(conflictcode::Unsupported);
        // Binary results cannot be checked for markers, and need not be:
        // they are always a whole version.
        if (resultBytes) {
            const std::optional<QString> text = decodeConflictText(*resultBytes);
            if (text && hasConflictMarkers(*text))
                raise(conflictcode::Markers);
        }

        const QString location = conflictFile(repositoryPath, path);
        const ConflictFile fresh = co_await loadConflict(runner, repositoryPath, path);
        if (fresh.indexEntries() != loadedFile.indexEntries()
            || !sameConflictBytes(fresh.workingBytes(), loadedFile.workingBytes()))
            raise(conflictcode::Stale);

        const auto replace
            = [repositoryPath, path, location, loadedBytes = loadedFile.workingBytes(), resultBytes, mode] {
                  return replaceWorkingFile(repositoryPath, path, location, loadedBytes, resultBytes, mode);
              };
        written = co_await onFileThread(replace);

        const GitResult relisting = co_await listUnmerged(runner, repositoryPath, path);
        if (!relisting.ok() || relisting.stdOut != loadedFile.indexEntries())
            raise(conflictcode::SavedNotStaged);

        const QStringList addArgs {QStringLiteral("add"), QStringLiteral("--all"), QStringLiteral("--"), path};
        if (!(co_await runner->git(repositoryPath, addArgs)).ok())
            raise(conflictcode::SavedNotStaged);

        if (resultBytes && mode) {
            const QStringList chmodArgs {QStringLiteral("update-index"),
                *mode == kExecutableMode ? QStringLiteral("--chmod=+x") : QStringLiteral("--chmod=-x"),
                QStringLiteral("--"), path};
            if (!(co_await runner->git(repositoryPath, chmodArgs)).ok())
                raise(conflictcode::SavedNotStaged);
        }
    } catch (const ConflictException &error) {
        outcome = failure(written ? conflictcode::SavedNotStaged : error.code());
    } catch (const FileSystemError &) {
        outcome = failure(written ? conflictcode::SavedNotStaged : conflictcode::Write);
    }
    co_return outcome;
}

} // namespace corvane::conflicts
