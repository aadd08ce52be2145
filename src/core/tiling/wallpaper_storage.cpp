/*
 * Keeps wallpaper copies in one folder. copyIntoFolder copies a source file under a fresh
 * timestamped name, and removeOldCopies deletes the other files in that folder whose names match
 * the wallpaper pattern. The kept file is matched by device and inode, so another path to the same
 * file is spared too. The two coroutine wrappers hand each job to files::runInOrder and await the
 * future it returns.
 */
#include "core/tiling/wallpaper_storage.h"

#include "core/files/file_jobs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <qcorofuture.h>

#include <chrono>
#include <sys/stat.h>

namespace corvane::wallpapers {

namespace {

// Wall-clock microseconds, so two calls can yield the same stamp; the retry loop in copyIntoFolder
// steps past any stamp that is already taken.
std::int64_t nowInMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Device and inode from stat: equal pairs mean the same file-system object, whatever path reached
// it.
struct FileIdentity {
    dev_t device;
    ino_t inode;
};

// None when stat fails, e.g. for a missing path; stat follows symbolic links, so a link yields its
// target's identity.
std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity {info.st_dev, info.st_ino};
}

// The same file-system object: a hard link or a symbolic link to the kept
// copy must survive too. Without a stat (the kept file vanished), fall back
// to comparing the paths.
bool denotesSameFile(const QString &keep, const std::optional<FileIdentity> &keepIdentity, const QString &candidate)
{
    if (keepIdentity) {
        const auto candidateIdentity = identityOf(candidate);
        if (candidateIdentity && candidateIdentity->device == keepIdentity->device
            && candidateIdentity->inode == keepIdentity->inode)
            return true;
    }
    // Path-only fallback: both sides are cleaned before comparing, e.g. keep "/w/../w/wallpaper-5"
    // matches candidate "/w/wallpaper-5".
    return QDir::cleanPath(QFileInfo(keep).absoluteFilePath()) == QDir::cleanPath(candidate);
}

// Turns the QFuture from files::runInOrder into a QCoro task, so callers can co_await the job's
// result.
template <typename T> QCoro::Task<T> awaitResult(QFuture<T> future)
{
    co_return co_await future;
}

} // namespace

QString fileNameFor(std::int64_t microsecondsSinceEpoch)
{
    return QStringLiteral("wallpaper-") + QString::number(microsecondsSinceEpoch);
}

bool isWallpaperFileName(const QString &name)
{
    // \z anchors at the very end, so any suffix fails: "wallpaper-17000" matches,
    // "wallpaper-17000.png" and "wallpaper-" do not.
    static const QRegularExpression pattern(QStringLiteral("^wallpaper-[0-9]+\\z"));
    return pattern.match(name).hasMatch();
}

std::optional<QString> copyIntoFolder(const QString &source, const QString &folder)
{
    // Gives up early when the folder cannot be made, or when the source is missing or is a
    // directory.
    if (!files::ensureFolder(folder) || !QFileInfo(source).isFile())
        return std::nullopt;
    // Two copies within one microsecond would collide; QFile::copy never
    // overwrites, so step on to the next free name instead.
    std::int64_t stamp = nowInMicroseconds();
    // At most 16 names are tried, stamps now through now+15; e.g. if wallpaper-100 exists, the
    // next try is wallpaper-101.
    for (int attempt = 0; attempt < 16; ++attempt, ++stamp) {
        const QString target = folder + u'/' + fileNameFor(stamp);
        if (QFileInfo::exists(target))
            continue;
        if (QFile::copy(source, target))
            return target;
        // The copy failed and no file took the name, so the failure is not a collision and trying
        // other names would not help.
        if (!QFileInfo::exists(target))
            return std::nullopt;
    }
    return std::nullopt;
}

bool removeOldCopies(const QString &folder, const std::optional<QString> &keep)
{
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    // The identity is taken once, before the loop; with no keep, or a keep that cannot be stat'ed,
    // denotesSameFile compares paths only.
    const std::optional<FileIdentity> keepIdentity = keep ? identityOf(*keep) : std::nullopt;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // Skips subfolders and anything whose name is not exactly a wallpaper name, so user files
        // in the folder survive.
        if (!entry.isFile() || !isWallpaperFileName(entry.fileName()))
            continue;
        const QString path = entry.absoluteFilePath();
        if (keep && denotesSameFile(*keep, keepIdentity, path))
            continue;
        // The first failed delete ends the pass; files already removed stay gone and later ones
        // are left in place.
        if (!QFile::remove(path))
            return false;
    }
    return true;
}

QCoro::Task<std::optional<QString>> copyWallpaper(QString source, QString folder)
{
    // source and folder are captured by value because the lambda runs later, after this call has
    // returned.
    return awaitResult(files::runInOrder([source, folder] { return copyIntoFolder(source, folder); }));
}

QCoro::Task<bool> cleanOldWallpapers(QString folder, std::optional<QString> keep)
{
    return awaitResult(files::runInOrder([folder, keep] { return removeOldCopies(folder, keep); }));
}

} // namespace corvane::wallpapers
