/*
 * Changes the index and makes commits in a work tree, and builds the per-file diffs the changes
 * view shows. Staging goes through add; unstaging asks hasHead first and resets against HEAD, or
 * uses rm --cached when the repository has no commit to reset to. A tracked file's staged and
 * unstaged diffs come from two git diff runs. An untracked file's diff is built here from the file
 * on disk, bounded by a byte limit and a line limit. Failures come back as a GitResult for the
 * index and commit operations, and as a thrown GitError for the reads.
 */
#include "core/git/worktree.h"

#include "core/git/output_options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace corvane::worktree {

namespace {

const QString kDiffFailed = QStringLiteral("Не удалось получить diff файла.");
const QString kFileGone = QStringLiteral("Файл уже перемещён или удалён.");
const QString kSymbolicLink = QStringLiteral("Символическая ссылка — текстовый diff недоступен.");
const QString kTooLarge
    = QStringLiteral("Файл больше 1 МБ. Для безопасности предпросмотр большого нового файла отключён.");
const QString kBinary = QStringLiteral("Бинарный файл — текстовый diff недоступен.");
const QString kMessageFileFailed = QStringLiteral("Не удалось записать сообщение коммита: ");
const QString kNoLastCommit = QStringLiteral("thereIsNoCommitToAmendYet");
const QString kPreviewLimited = QStringLiteral("… предпросмотр ограничен 1000 строками");

// Untracked files larger than this many bytes (1 MiB) are not read for a preview at all.
constexpr qint64 kMaxPreviewBytes = 1048576;
// Only this many added lines are written into a synthesized new-file diff. The hunk header still
// counts every line.
constexpr qsizetype kMaxPreviewLines = 1000;

// Takes the two-letter porcelain XY code and matches a rename or copy in either column.
bool isRenameOrCopy(QStringView code)
{
    return code.contains(QLatin1Char('R')) || code.contains(QLatin1Char('C'));
}

// The source path of a staged rename whose new path is `path`, read from
// `status --porcelain=v1 -z` output, where a rename's source follows it as
// its own NUL-terminated entry.
std::optional<QString> renameSource(const QString &statusOutput, const QString &path)
{
    // With -z every entry ends in NUL, so the last piece is empty; its size is under 4, so it is
    // skipped.
    const QList<QStringView> entries = QStringView(statusOutput).split(QChar(0));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QStringView entry = entries.at(i);
        // A status entry is two code letters, a space and a path of at least one character, so
        // anything shorter cannot be one. Example: "R  b.txt\0a.txt\0" splits into "R  b.txt",
        // "a.txt" and "", and for path "b.txt" this returns "a.txt".
        if (entry.size() < 4 || !isRenameOrCopy(entry.left(2)))
            continue;
        const bool follows = i + 1 < entries.size();
        // Only an R in the index column counts here, because only a staged rename is reset
        // together with its source.
        if (entry.at(0) == QLatin1Char('R') && entry.mid(3) == path && follows)
            return entries.at(i + 1).toString();
        // Any other rename or copy is still followed by a source entry. Skipping that entry keeps
        // a bare path from being read as an entry of its own.
        ++i; // the source entry belongs to this one
    }
    return std::nullopt;
}

// Passing the original path too lets git diff show both sides of a rename, not only the new one.
QStringList withOriginal(QStringList args, const GitChange &change)
{
    args << change.path;
    if (change.originalPath)
        args << *change.originalPath;
    return args;
}

// Returns a unified diff that adds every line of `text` to a new file. Empty text gives an empty
// string with no hunk. Example: "a\nb\n" splits into "a", "b" and ""; the trailing piece is
// dropped, so the header is "@@ -0,0 +1,2 @@".
QString newFileDiff(const QString &path, const QString &text)
{
    if (text.isEmpty())
        return {};
    QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    QStringList out {QStringLiteral("--- /dev/null"), QStringLiteral("+++ b/") + path,
        QStringLiteral("@@ -0,0 +1,%1 @@").arg(lines.size())};
    // A file of 1500 lines keeps its "+1,1500" header, but only 1000 "+" lines follow, then the
    // limit notice.
    const qsizetype shown = std::min(lines.size(), kMaxPreviewLines);
    out.reserve(shown + 4);
    for (qsizetype i = 0; i < shown; ++i)
        out << QStringLiteral("+") + lines.at(i).toString();
    // The notice line has no "+" prefix, so it does not read as content of the file.
    if (lines.size() > kMaxPreviewLines)
        out << kPreviewLimited;
    return out.join(QLatin1Char('\n'));
}

} // namespace

// The "--" keeps a path that begins with "-" from being read as an option.
QCoro::Task<GitResult> stageFile(GitRunner::Ptr runner, QString repositoryPath, QString path)
{
    const QStringList args {QStringLiteral("add"), QStringLiteral("--"), path};
    co_return co_await runner->git(repositoryPath, args);
}

QCoro::Task<GitResult> unstageFile(GitRunner::Ptr runner, QString repositoryPath, QString path)
{
    // Without a commit, git reset HEAD has nothing to resolve, so that path is never taken here.
    if (!co_await hasHead(runner, repositoryPath)) {
        // Nothing to reset to: take the path out of the index, keep the file.
        const QStringList args {QStringLiteral("rm"), QStringLiteral("--cached"), QStringLiteral("--ignore-unmatch"),
            QStringLiteral("--"), path};
        co_return co_await runner->git(repositoryPath, args);
    }
    // Renames found as the snapshot finds them, whatever status.renames says.
    const QStringList statusArgs = QStringList {QStringLiteral("status"), QStringLiteral("--porcelain=v1")}
        + gitoptions::status(QStringLiteral("no")) + QStringList {QStringLiteral("-z")};
    const GitResult status = co_await runner->git(repositoryPath, statusArgs);
    if (!status.ok())
        co_return status;

    // Resetting only the new side of a staged rename would leave the
    // deletion of the old path staged on its own; reset both together.
    QStringList args {QStringLiteral("reset"), QStringLiteral("HEAD"), QStringLiteral("--"), path};
    // When `path` is the new side of a staged rename, its source goes into the same reset.
    if (const std::optional<QString> source = renameSource(status.stdOut, path))
        args << *source;
    co_return co_await runner->git(repositoryPath, args);
}

QCoro::Task<GitResult> stageAll(GitRunner::Ptr runner, QString repositoryPath)
{
    const QStringList args {QStringLiteral("add"), QStringLiteral("--all")};
    co_return co_await runner->git(repositoryPath, args);
}

// Without a path, reset HEAD -- resets the whole index. Without a HEAD, the recursive rm --cached
// over "." clears the index instead, and --ignore-unmatch keeps an empty index from being an
// error.
QCoro::Task<GitResult> unstageAll(GitRunner::Ptr runner, QString repositoryPath)
{
    QStringList args;
    if (co_await hasHead(runner, repositoryPath))
        args = QStringList {QStringLiteral("reset"), QStringLiteral("HEAD"), QStringLiteral("--")};
    else
        args = QStringList {QStringLiteral("rm"), QStringLiteral("--cached"), QStringLiteral("-r"),
            QStringLiteral("--ignore-unmatch"), QStringLiteral("--"), QStringLiteral(".")};
    co_return co_await runner->git(repositoryPath, args);
}

QCoro::Task<GitResult> commit(GitRunner::Ptr runner, QString repositoryPath, QString message, bool amend)
{
    // The message travels in a file of its own: any text, a first line
    // beginning with "-" or many lines in any script reaches git exactly,
    // and nothing of it sits on a command line. The file goes when the
    // commit is done.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/corvane-commit-XXXXXX.txt"));
    // If the message file cannot be written, git is never run. The refusal carries the file error.
    if (!file.open())
        co_return GitResult::refusal(kMessageFileFailed + file.errorString());
    const QByteArray bytes = message.toUtf8();
    // A short write or a failed flush would let git read a partial message. The file is still open
    // here when git reads it by name.
    if (file.write(bytes) != bytes.size() || !file.flush())
        co_return GitResult::refusal(kMessageFileFailed + file.errorString());
    QStringList args {QStringLiteral("commit")};
    if (amend)
        args << QStringLiteral("--amend");
    // The absolute path resolves to the same file whichever folder git runs in.
    args << QStringLiteral("-F") << QFileInfo(file.fileName()).absoluteFilePath();
    co_return co_await runner->git(repositoryPath, args);
}

// Reads the full raw message (%B) of HEAD. Any failure throws; when git says nothing,
// kNoLastCommit stands in as the message.
QCoro::Task<QString> lastCommitMessage(GitRunner::Ptr runner, QString repositoryPath)
{
    const QStringList args {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--no-color"),
        QStringLiteral("--format=%B"), QStringLiteral("HEAD"), QStringLiteral("--")};
    const GitResult result = co_await runner->git(repositoryPath, args);
    if (!result.ok())
        throw GitError(result.message().isEmpty() ? kNoLastCommit : result.message());
    co_return result.stdOut;
}

// Tells whether HEAD is an ancestor of its upstream, or equal to it. Nothing comes back when there
// is no upstream or merge-base fails in any other way.
QCoro::Task<std::optional<bool>> headIsOnUpstream(GitRunner::Ptr runner, QString repositoryPath)
{
    const QStringList upstreamArgs {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
        QStringLiteral("@{upstream}")};
    const GitResult upstream = co_await runner->git(repositoryPath, upstreamArgs);
    if (!upstream.ok())
        co_return std::nullopt;
    // The upstream is passed as the hash rev-parse printed, trimmed of its newline.
    const QStringList args {QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), QStringLiteral("HEAD"),
        upstream.stdOut.trimmed()};
    const GitResult result = co_await runner->git(repositoryPath, args);
    // merge-base --is-ancestor exits 0 for yes and 1 for no; any other code is an error.
    if (result.exitCode == 0)
        co_return true;
    if (result.exitCode == 1)
        co_return false;
    co_return std::nullopt;
}

QCoro::Task<GitFileDiff> diffFile(GitRunner::Ptr runner, QString repositoryPath, GitChange change)
{
    // An untracked file has no staged side. Its synthesized diff goes in the unstaged slot, with
    // the flag set.
    if (change.untracked())
        co_return GitFileDiff {QString(), untrackedFileDiff(repositoryPath, change.path), true};

    const QStringList diffOptions = gitoptions::patch() + QStringList {QStringLiteral("--")};
    const QStringList stagedArgs
        = withOriginal(QStringList {QStringLiteral("diff"), QStringLiteral("--cached")} + diffOptions, change);
    const QStringList unstagedArgs = withOriginal(QStringList {QStringLiteral("diff")} + diffOptions, change);
    // Both git runs are started before either is awaited, so they overlap.
    auto stagedTask = runner->git(repositoryPath, stagedArgs);
    auto unstagedTask = runner->git(repositoryPath, unstagedArgs);
    const GitResult staged = co_await stagedTask;
    const GitResult unstaged = co_await unstagedTask;

    // If either side fails, the whole diff fails; an empty git message falls back to kDiffFailed.
    for (const GitResult *result : {&staged, &unstaged}) {
        if (!result->ok()) {
            const QString message = result->message();
            throw GitError(message.isEmpty() ? kDiffFailed : message);
        }
    }
    co_return GitFileDiff {staged.stdOut, unstaged.stdOut, false};
}

QCoro::Task<bool> hasHead(GitRunner::Ptr runner, QString repositoryPath)
{
    const QStringList args {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("HEAD")};
    // True only when HEAD resolves to a commit, which is false in a repository that has no commits
    // yet.
    co_return (co_await runner->git(repositoryPath, args)).ok();
}

QString untrackedFileDiff(const QString &repositoryPath, const QString &path)
{
    const QString filePath = repositoryPath + QLatin1Char('/') + path;
    const QFileInfo info(filePath);
    // The file can be moved or deleted between the status listing and this preview.
    if (!info.exists())
        return kFileGone;
    // The link check comes before the size check, so a link's target is never measured or read.
    if (info.isSymLink())
        return kSymbolicLink;
    if (info.size() > kMaxPreviewBytes)
        return kTooLarge;

    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw GitError(path + QStringLiteral(": ") + file.errorString());
    // One byte past the limit tells a file that grew since it was measured.
    const QByteArray bytes = file.read(kMaxPreviewBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw GitError(path + QStringLiteral(": ") + file.errorString());
    if (bytes.size() > kMaxPreviewBytes)
        return kTooLarge;

    // Content that is not valid UTF-8 is shown as binary instead of being decoded loosely.
    const std::optional<QString> text = decodeUtf8Strictly(bytes);
    if (!text)
        return kBinary;
    return newFileDiff(path, *text);
}

} // namespace corvane::worktree
