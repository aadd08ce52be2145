#include "core/git/discard.h"

#include "core/files/file_jobs.h"
#include "core/git/worktree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <qcorofuture.h>

#include <utility>

namespace corvane::discard {

namespace {

const QString kConflicted
    = QStringLiteral("Изменения файла «%1» не отброшены: в нём конфликт. Разрешите его в редакторе конфликтов.");
const QString kNotKept
    = QStringLiteral("Изменения не отброшены: не удалось сохранить копию «%1». Репозиторий не изменён.");

// Bytes of the index version of a file whose staged content differs from
// both HEAD and the working tree, to be kept beside the working copy.
struct StagedVersion {
    QString path;
    QByteArray bytes;
};

struct KeepJob {
    QString repositoryPath;
    BackupPlace place;
    QStringList copied; // changed files whose working copy is kept
    QList<StagedVersion> staged;
    QStringList untracked;
};

struct KeepResult {
    QString failedPath; // set when a copy could not be made; nothing was touched
    QStringList trashItems;
    QString keptFolder;
};

// "a/b.txt" → "a/b.staged.txt": the staged version sits beside the working
// copy and opens with the same program.
QString stagedName(const QString &path)
{
    const QFileInfo info(path);
    const QString dir = info.path() == QLatin1String(".") ? QString() : info.path() + QLatin1Char('/');
    const QString suffix = info.completeSuffix();
    return dir + info.baseName() + QStringLiteral(".staged")
        + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

QString freeFolder(const BackupPlace &place)
{
    const QDir parent(place.parentFolder);
    QString name = place.folderName;
    for (int n = 2; parent.exists(name); ++n)
        name = place.folderName + QStringLiteral(" (%1)").arg(n);
    return parent.filePath(name);
}

bool copyInto(const QString &source, const QString &target)
{
    if (!files::ensureFolder(QFileInfo(target).path()))
        return false;
    const QFileInfo info(source);
    if (info.isSymLink())
        return QFile::link(info.symLinkTarget(), target);
    return QFile::copy(source, target);
}

bool moveInto(const QString &source, const QString &target)
{
    if (!files::ensureFolder(QFileInfo(target).path()))
        return false;
    if (QFile::rename(source, target))
        return true;
    // Another file system: copy, then remove the original.
    return copyInto(source, target) && QFile::remove(source);
}

// The desktop trash in the user's data folder, made when missing. Without
// it QFile::moveToTrash does not fail: it moves the file into "files" under
// the working folder, where nobody would look, so it is only asked when
// this answers true.
bool homeTrashReady()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return false;
    const QDir trash(data + QStringLiteral("/Trash"));
    return QDir().mkpath(trash.filePath(QStringLiteral("files")))
        && QDir().mkpath(trash.filePath(QStringLiteral("info")));
}

bool isEmptyFolder(const QString &folder)
{
    return QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Runs on the file thread: copies first (a failure leaves everything as it
// was), then the untracked files, then the folder to the trash.
KeepResult keep(const KeepJob &job)
{
    KeepResult out;
    const QDir repository(job.repositoryPath);
    if (!files::ensureFolder(job.place.parentFolder)) {
        out.failedPath = job.place.parentFolder;
        return out;
    }
    const QString folder = freeFolder(job.place);
    if (!files::ensureFolder(folder)) {
        out.failedPath = folder;
        return out;
    }
    const QDir kept(folder);
    const bool trash = homeTrashReady();
    for (const QString &path : job.copied) {
        if (!copyInto(repository.filePath(path), kept.filePath(path))) {
            out.failedPath = path;
            QDir(folder).removeRecursively();
            return out;
        }
    }
    for (const StagedVersion &version : job.staged) {
        const QString target = kept.filePath(stagedName(version.path));
        if (!files::ensureFolder(QFileInfo(target).path()) || !files::writeAtomically(target, version.bytes)) {
            out.failedPath = version.path;
            QDir(folder).removeRecursively();
            return out;
        }
    }
    for (const QString &path : job.untracked) {
        QString inTrash;
        if (trash && QFile::moveToTrash(repository.filePath(path), &inTrash)) {
            out.trashItems << QFileInfo(inTrash).fileName();
            continue;
        }
        if (!moveInto(repository.filePath(path), kept.filePath(path))) {
            out.failedPath = path;
            break;
        }
    }
    if (isEmptyFolder(folder)) {
        QDir().rmdir(folder);
    } else {
        QString inTrash;
        if (trash && QFile::moveToTrash(folder, &inTrash))
            out.trashItems.prepend(QFileInfo(inTrash).fileName());
        else
            out.keptFolder = folder;
    }
    return out;
}

QCoro::Task<KeepResult> keepOnFileThread(KeepJob job)
{
    QFuture<KeepResult> done = files::runInOrder([job = std::move(job)] { return keep(job); });
    co_return co_await done;
}

bool indexDiffersFromBoth(const GitChange &change)
{
    const QChar index = change.status.at(0);
    const QChar worktree = change.status.at(1);
    return index != QLatin1Char(' ') && index != QLatin1Char('D') && worktree != QLatin1Char(' ');
}

} // namespace

QCoro::Task<Outcome> discardChanges(
    GitRunner::Ptr runner, QString repositoryPath, QList<GitChange> changes, BackupPlace place)
{
    Outcome outcome;
    for (const GitChange &change : changes) {
        if (change.conflicted()) {
            outcome.result = GitResult::refusal(kConflicted.arg(change.path));
            co_return outcome;
        }
    }

    KeepJob job;
    job.repositoryPath = repositoryPath;
    job.place = place;
    QStringList tracked;
    const QDir repository(repositoryPath);
    for (const GitChange &change : changes) {
        if (change.status.size() != 2)
            continue;
        if (change.untracked()) {
            job.untracked << change.path;
            continue;
        }
        tracked << change.path;
        if (change.originalPath)
            tracked << *change.originalPath;
        const QFileInfo file(repository.filePath(change.path));
        if (file.exists() || file.isSymLink())
            job.copied << change.path;
        if (indexDiffersFromBoth(change)) {
            const QStringList args {QStringLiteral("cat-file"), QStringLiteral("blob"), QLatin1Char(':') + change.path};
            const RunOptions raw {.rawOutput = true};
            const GitResult blob = co_await runner->git(repositoryPath, args, raw);
            if (!blob.ok() || !blob.stdoutBytes) {
                outcome.result = GitResult::refusal(kNotKept.arg(change.path));
                co_return outcome;
            }
            job.staged.append({change.path, *blob.stdoutBytes});
        }
    }

    const KeepResult kept = co_await keepOnFileThread(std::move(job));
    outcome.trashItems = kept.trashItems;
    outcome.keptFolder = kept.keptFolder;
    if (!kept.failedPath.isEmpty()) {
        outcome.result = GitResult::refusal(kNotKept.arg(kept.failedPath));
        co_return outcome;
    }
    if (tracked.isEmpty())
        co_return outcome;

    QStringList args;
    if (co_await worktree::hasHead(runner, repositoryPath)) {
        args = QStringList {QStringLiteral("restore"), QStringLiteral("--source=HEAD"), QStringLiteral("--staged"),
            QStringLiteral("--worktree"), QStringLiteral("--")};
    } else {
        // Before the first commit every tracked change is a new file.
        args = QStringList {QStringLiteral("rm"), QStringLiteral("-f"), QStringLiteral("-q"), QStringLiteral("--")};
    }
    args += tracked;
    outcome.result = co_await runner->git(repositoryPath, args);
    co_return outcome;
}

} // namespace corvane::discard
