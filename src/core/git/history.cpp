/*
 * Builds git command lines for paging, searching and inspecting commit history, runs them through
 * a GitRunner as QCoro coroutines, and parses their NUL-separated output into commits, commit
 * details, changed files and file histories. The read paths are simple: loadHistory, searchHistory
 * and loadFileHistory build arguments, await one git run, parse the result, and throw GitError on
 * failure. Revert, cherry-pick and rollback first run a chain of read-only probes. operationGuard
 * checks for an unfinished operation, a dirty tree or conflicts, and protectIgnored or
 * firstCollision refuses when an ignored local file shares a path with what git would write. Most
 * refusals come back as GitResult values rather than exceptions, and the changing command runs
 * last, after its checks pass.
 */
#include "core/git/history.h"

#include "core/git/output_options.h"
#include "core/git/parse_support.h"

#include "core/localization/localization.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringView>

#include <algorithm>
#include <vector>

namespace corvane::history {

namespace {

// Upper bound of one history page; historyPageArguments and searchPageArguments clamp any
// requested limit into 1..500, so 0 becomes 1 and 1000 becomes 500.
constexpr qint64 kMaxHistoryPage = 500;
// Upper bound for the number of commits skipped; a negative skip becomes 0 and a larger one is cut
// to this value before reaching git.
constexpr qint64 kMaxHistorySkip = 4294967296LL;

// One NUL character, used to rejoin message parts that were split apart on NUL.
const QString kNul(QChar(0));

// Non-empty entries of git's `-z` output.
QStringList nulFields(const QString &output)
{
    // Dropping empty parts removes the empty field after the final terminator, so the list holds
    // only paths; an empty output gives an empty list.
    return output.split(QChar(0), Qt::SkipEmptyParts);
}

QString failureText(const GitResult &result, const QString &fallback)
{
    // Git's own message wins; the fallback is used only when the result carries no message text.
    const QString message = result.message();
    return message.isEmpty() ? fallback : message;
}

// A commit without parents is compared with the empty tree, which counts as
// its one parent.
void checkParentIndex(const GitCommitDetails &details, int parentIndex)
{
    // Example: a root commit has no parents, so parents becomes 1 and only index 0 passes; a
    // two-parent merge accepts 0 and 1. Throwing here keeps at(parentIndex) in comparisonArguments
    // within range.
    const qsizetype parents = std::max<qsizetype>(1, details.parents.size());
    if (parentIndex < 0 || parentIndex >= parents)
        throw GitArgumentError(QStringLiteral("Invalid parent"));
}

// The leading arguments that compare a commit with one of its parents.
QStringList comparisonArguments(const GitCommitDetails &details, int parentIndex, const QString &rootOutputFlag)
{
    // A root commit has no parent to name, so diff-tree --root compares it with the empty tree,
    // and the caller's flag (-r for a file list, -p for a patch) chooses its output. Otherwise git
    // diff takes the chosen parent here and the commit hash appended by the caller as its two
    // sides.
    if (details.parents.isEmpty())
        return {
            QStringLiteral("diff-tree"), QStringLiteral("--root"), QStringLiteral("--no-commit-id"), rootOutputFlag};
    return {QStringLiteral("diff"), details.parents.at(parentIndex)};
}

QCoro::Task<bool> ignoresCase(GitRunner::Ptr runner, QString repositoryPath)
{
    const QStringList args {QStringLiteral("config"), QStringLiteral("--bool"), QStringLiteral("core.ignorecase")};
    const GitResult result = co_await runner->git(repositoryPath, args);
    // Only the exact text "true" turns case folding on; any other output, including none from a
    // failed or unset lookup, counts as case sensitive.
    co_return result.stdOut.trimmed() == QLatin1String("true");
}

QCoro::Task<GitResult> listIgnored(GitRunner::Ptr runner, QString repositoryPath)
{
    // Untracked files that the standard ignore rules match, NUL-separated so names with spaces or
    // newlines stay whole.
    const QStringList args {QStringLiteral("ls-files"), QStringLiteral("--others"), QStringLiteral("--ignored"),
        QStringLiteral("--exclude-standard"), QStringLiteral("-z")};
    co_return co_await runner->git(repositoryPath, args);
}

// Refusal texts of rollbackToCommit, returned as they are rather than looked up by key like
// operationFailure's.
const QString kRollbackNeedsBranch = QStringLiteral("Откат доступен только на локальной ветке, не в detached HEAD.");
const QString kRollbackNeedsCleanTree = QStringLiteral("Сначала сохраните или уберите незакоммиченные изменения.");
const QString kRollbackCommitNotFound = QStringLiteral("Выбранный коммит не найден.");
const QString kRollbackOutsideBranch
    = QStringLiteral("Выбранный коммит не входит в историю текущей ветки. Откат отменён.");
const QString kRollbackIgnoredAtRisk
    = QStringLiteral("Откат отменён: локальный игнорируемый файл может быть перезаписан: ");

} // namespace

GitResult operationFailure(const QString &key)
{
    // Wraps the text sourceText gives for the key into a refusal result, which the operations
    // below return rather than throw.
    return GitResult::refusal(sourceText(key));
}

QList<GitCommit> parseHistory(const QString &output)
{
    return detail::parseCommitLines(output);
}

GitCommitDetails parseCommitDetails(const QString &fullHash, const QString &output)
{
    // Fields follow commitDetails' format: full hash, space-separated parents, author, ISO date,
    // then the raw message.
    const QStringList fields = output.split(QChar(0));
    GitCommitDetails details;
    details.commit.hash = fullHash;
    // Each field is read only when present, so a short or empty output leaves the defaults in
    // place instead of failing.
    if (fields.size() > 2)
        details.commit.author = fields.at(2);
    if (fields.size() > 3)
        details.commit.date = parseIsoDate(fields.at(3));
    if (fields.size() > 4) {
        // A message may itself hold NUL characters; only the first four
        // separators are ours.
        QString message = fields.mid(4).join(kNul);
        // Only trailing whitespace is trimmed, and the subject is the first line of what remains,
        // so the message "Fix\n\nBody\n" gives the subject "Fix".
        qsizetype end = message.size();
        while (end > 0 && message.at(end - 1).isSpace())
            --end;
        message.truncate(end);
        details.commit.subject = message.section(QLatin1Char('\n'), 0, 0);
    }
    // A root commit prints an empty parent field, which leaves parents empty; a merge prints "p1
    // p2", giving two entries in parent order.
    const QString parents = fields.size() > 1 ? fields.at(1).trimmed() : QString();
    if (!parents.isEmpty())
        details.parents = parents.split(QLatin1Char(' '));
    return details;
}

QList<GitCommitFile> parseNameStatus(const QString &output)
{
    // With -z each record is a status field followed by one path, or for a rename or copy by the
    // old path and then the new one.
    QStringList fields = output.split(QChar(0));
    if (!fields.isEmpty() && fields.constLast().isEmpty())
        fields.removeLast(); // the terminator after the last path
    QList<GitCommitFile> files;
    qsizetype i = 0;
    // At least a status and one path must remain, so a lone trailing status field is dropped.
    while (fields.size() - i >= 2) {
        const QString &status = fields.at(i);
        // Rename and copy statuses carry a score, e.g. "R100", so only the first letter is tested.
        const bool twoPaths = status.startsWith(QLatin1Char('R')) || status.startsWith(QLatin1Char('C'));
        if (twoPaths) {
            // An incomplete rename record at the end stops parsing rather than reading past the
            // list.
            if (fields.size() - i < 3)
                break;
            // For "R100", "old.txt", "new.txt" this stores path new.txt with oldPath old.txt.
            files.append(GitCommitFile {fields.at(i + 2), status, fields.at(i + 1)});
            i += 3;
        } else {
            files.append(GitCommitFile {fields.at(i + 1), status, std::nullopt});
            i += 2;
        }
    }
    return files;
}

std::optional<QString> firstCollision(const QStringList &ignored, const QStringList &paths, bool ignoreCase)
{
    // A whole target tree against every ignored file: one pass over each
    // side with hashed look-ups, never every pair. Two paths collide when
    // they are equal or one is a folder the other lies in, so each side's
    // folders (every prefix ending just before a "/") are looked up too.
    // The keys are views into the paths, so a deep path makes no string per
    // level.
    const QChar slash(QLatin1Char('/'));
    // With case folding both sides are lowered, so "Build/Out.o" and "build/out.o" compare equal.
    const auto folded = [ignoreCase](const QString &path) { return ignoreCase ? path.toLower() : path; };
    QStringList keys; // owns the text the views below point into
    keys.reserve(paths.size());
    QSet<QStringView> exact;
    QSet<QStringView> folders;
    exact.reserve(paths.size());
    for (const QString &path : paths) {
        if (path.isEmpty())
            continue;
        // keys holds the folded copy; each QString keeps its text in its own buffer, so the views
        // stay valid when the list itself grows.
        keys.append(folded(path));
        const QStringView key(keys.constLast());
        exact.insert(key);
        // Deepest folder first: one already known brought its own folders.
        for (qsizetype at = key.lastIndexOf(slash); at >= 0; at = at > 0 ? key.lastIndexOf(slash, at - 1) : -1) {
            const QStringView folder = key.left(at);
            if (folders.contains(folder))
                break;
            folders.insert(folder);
        }
    }
    for (const QString &ignoredPath : ignored) {
        if (ignoredPath.isEmpty())
            continue;
        const QString text = folded(ignoredPath);
        const QStringView key(text);
        // An ignored path equal to a target path, or naming a folder the target needs, collides:
        // with target "a/b/c.txt", an ignored file "a/b" blocks the folder a/b.
        if (exact.contains(key) || folders.contains(key))
            return ignoredPath;
        // The reverse case: each folder of the ignored path is checked against the target files,
        // so ignored "a/b/c.txt/x" collides with target file "a/b/c.txt".
        for (qsizetype at = key.indexOf(slash); at >= 0; at = key.indexOf(slash, at + 1))
            if (exact.contains(key.left(at)))
                return ignoredPath;
    }
    return std::nullopt;
}

bool pathsCollide(QString ignored, QString path, bool ignoreCase)
{
    // Empty paths never collide, matching the skips in firstCollision.
    if (ignored.isEmpty() || path.isEmpty())
        return false;
    if (ignoreCase) {
        ignored = ignored.toLower();
        path = path.toLower();
    }
    const QChar slash(QLatin1Char('/'));
    // The appended slash keeps sibling names apart: "build" collides with "build/out.o" but not
    // with "builder".
    return path == ignored || path.startsWith(ignored + slash) || ignored.startsWith(path + slash);
}

QStringList historyPageArguments(qint64 limit, qint64 skip)
{
    limit = std::clamp<qint64>(limit, 1, kMaxHistoryPage);
    skip = std::clamp<qint64>(skip, 0, kMaxHistorySkip);
    // The format prints hash, subject, author and strict ISO author date separated by NUL, one
    // commit per line, for parseHistory.
    return {QStringLiteral("log"), QStringLiteral("--no-color"), QStringLiteral("--topo-order"),
        QStringLiteral("--max-count=%1").arg(limit), QStringLiteral("--skip=%1").arg(skip),
        QStringLiteral("--date=iso-strict"), QStringLiteral("--format=%H%x00%s%x00%an%x00%aI")};
}

// git log --topo-order from HEAD; exit 0 required (a repository without
// commits raises git's own message).
namespace {

// Must stay identical to the format in historyPageArguments, because searchHistory hands both
// kinds of output to parseHistory.
const QString kCommitFields = QStringLiteral("--format=%H%x00%s%x00%an%x00%aI");

bool isHexPrefix(const QString &text)
{
    // Between 4 and 40 characters, all hexadecimal in either case; anything else, such as "HEAD~1"
    // or "-n", is rejected.
    if (text.size() < 4 || text.size() > 40)
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
}

// A `--name-status` letter with an optional score: "M", "R100", "C075".
bool isStatusField(QStringView field)
{
    // The first character must be one of the listed status letters and every remaining one a
    // digit, so "R100" and "M" pass while "Mx" fails.
    if (field.isEmpty() || !QStringView(u"ACDMRTUXB").contains(field.front()))
        return false;
    return std::all_of(field.begin() + 1, field.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

// Builds the same page arguments as historyPageArguments plus the filter's options; returns
// nullopt only for a hash filter that is not 4 to 40 hex digits.
std::optional<QStringList> searchPageArguments(qint64 limit, qint64 skip, const HistoryFilter &filter)
{
    // An empty search is the plain history page, with no filter and no branch options.
    if (filter.text.isEmpty())
        return historyPageArguments(limit, skip);
    limit = std::clamp<qint64>(limit, 1, kMaxHistoryPage);
    skip = std::clamp<qint64>(skip, 0, kMaxHistorySkip);
    QStringList args {QStringLiteral("log"), QStringLiteral("--no-color"), QStringLiteral("--topo-order"),
        QStringLiteral("--max-count=%1").arg(limit), QStringLiteral("--skip=%1").arg(skip),
        QStringLiteral("--date=iso-strict"), kCommitFields};
    switch (filter.kind) {
    case HistoryFilter::Kind::Message:
    case HistoryFilter::Kind::Author:
        // The user's grep.patternType never decides how the text is read.
        args << (filter.pattern ? QStringLiteral("--extended-regexp") : QStringLiteral("--fixed-strings"))
             << QStringLiteral("--regexp-ignore-case")
             << (filter.kind == HistoryFilter::Kind::Message ? QStringLiteral("--grep=") : QStringLiteral("--author="))
                + filter.text;
        break;
    case HistoryFilter::Kind::Hash:
        // Hex digits only, so the revision can never be an option; the
        // commit alone, not its ancestors.
        if (!isHexPrefix(filter.text))
            return std::nullopt;
        // --no-walk lists only the named commit, --end-of-options stops git reading what follows
        // as an option, and ^{commit} accepts only a name that resolves to a commit.
        args << QStringLiteral("--no-walk") << QStringLiteral("--end-of-options")
             << filter.text.toLower() + QStringLiteral("^{commit}");
        break;
    case HistoryFilter::Kind::Path:
        // Revision options must come before "--", since everything after it is taken as a path;
        // this case returns early so the shared branch options below are not appended after the
        // path.
        if (filter.allBranches)
            args << QStringLiteral("--branches") << QStringLiteral("--remotes") << QStringLiteral("--tags");
        args << QStringLiteral("--follow") << QStringLiteral("--") << filter.text;
        return args;
    }
    // A hash names its commit wherever it is.
    if (filter.allBranches && filter.kind != HistoryFilter::Kind::Hash)
        args << QStringLiteral("--branches") << QStringLiteral("--remotes") << QStringLiteral("--tags");
    return args;
}

QStringList fileHistoryPageArguments(qint64 limit, qint64 skip, const QString &path)
{
    QStringList args = historyPageArguments(limit, skip);
    // -z and --name-status add each commit's changed-file records after its header, --follow keeps
    // tracking the file across renames, and the path after "--" is never read as a revision.
    args << QStringLiteral("-z") << QStringLiteral("--name-status") << QStringLiteral("--follow")
         << QStringLiteral("--") << path;
    return args;
}

QList<FileHistoryEntry> parseFileHistory(const QString &output)
{
    // Fields: hash, subject, author, date, then for each changed file its
    // status and one or two paths. Statuses after the date start with the
    // line break git puts between a commit and its file list.
    const QStringList fields = output.split(QChar(0));
    QList<FileHistoryEntry> entries;
    // Stays true until a commit header is read; it lets only the first file record after each
    // header be stored and ignores status-like fields anywhere else.
    bool fileRead = true;
    qsizetype i = 0;
    while (i < fields.size()) {
        QStringView field = fields.at(i);
        // Git separates a commit's header from its file list with a line break, which lands at the
        // front of the next field; stripping it lets that field be recognised.
        while (field.startsWith(u'\n'))
            field = field.sliced(1);
        // A full hash starts a new commit only when all four header fields are present; a
        // truncated header falls through and is skipped field by field.
        if (isFullHash(field) && fields.size() - i >= 4) {
            entries.append(FileHistoryEntry {GitCommit {field.toString(), fields.at(i + 1), fields.at(i + 2),
                                                 parseIsoDate(QStringView(fields.at(i + 3)).trimmed())},
                {}});
            fileRead = false;
            i += 4;
            continue;
        }
        if (!fileRead && isStatusField(field)) {
            const bool twoPaths = field.startsWith(u'R') || field.startsWith(u'C');
            if (fields.size() - i < (twoPaths ? 3 : 2))
                break;
            // A record with an empty path is skipped one field at a time instead of being stored.
            if (fields.at(i + 1).isEmpty() || (twoPaths && fields.at(i + 2).isEmpty())) {
                ++i;
                continue;
            }
            // entries is never empty here, since fileRead only becomes false after a commit has
            // been appended.
            GitCommitFile &file = entries.last().file;
            file.status = field.toString();
            if (twoPaths) {
                file.oldPath = fields.at(i + 1);
                file.path = fields.at(i + 2);
            } else {
                file.path = fields.at(i + 1);
            }
            fileRead = true;
            i += twoPaths ? 3 : 2;
            continue;
        }
        ++i;
    }
    // A commit that listed no file (a merge) keeps the name the file had
    // in the newer commit before it.
    for (qsizetype k = 1; k < entries.size(); ++k) {
        if (entries.at(k).file.path.isEmpty())
            entries[k].file.path = entries.at(k - 1).file.oldPath.value_or(entries.at(k - 1).file.path);
    }
    return entries;
}

QCoro::Task<QList<GitCommit>> searchHistory(
    GitRunner::Ptr runner, QString repositoryPath, HistoryFilter filter, qint64 limit, qint64 skip)
{
    const std::optional<QStringList> args = searchPageArguments(limit, skip, filter);
    if (!args)
        throw GitError(QStringLiteral("Хэш коммита — это от 4 до 40 шестнадцатеричных цифр."));
    const GitResult result = co_await runner->git(repositoryPath, *args);
    if (!result.ok()) {
        // An unknown hash is an empty result, not a failure.
        if (filter.kind == HistoryFilter::Kind::Hash && result.exitCode == 128)
            co_return QList<GitCommit> {};
        throw GitError(failureText(result, QStringLiteral("Не удалось загрузить историю коммитов.")));
    }
    co_return parseHistory(result.stdOut);
}

QCoro::Task<QList<FileHistoryEntry>> loadFileHistory(
    GitRunner::Ptr runner, QString repositoryPath, QString path, qint64 limit, qint64 skip)
{
    const QStringList args = fileHistoryPageArguments(limit, skip, path);
    const GitResult result = co_await runner->git(repositoryPath, args);
    if (!result.ok())
        throw GitError(failureText(result, QStringLiteral("Не удалось загрузить историю файла.")));
    co_return parseFileHistory(result.stdOut);
}

QCoro::Task<QList<GitCommit>> loadHistory(GitRunner::Ptr runner, QString repositoryPath, qint64 limit, qint64 skip)
{
    const QStringList args = historyPageArguments(limit, skip);
    const GitResult result = co_await runner->git(repositoryPath, args);
    if (!result.ok())
        throw GitError(failureText(result, QStringLiteral("Не удалось загрузить историю коммитов.")));
    co_return parseHistory(result.stdOut);
}

// rev-parse --verify <hex>^{commit}. Only hexadecimal object names are
// accepted, so a symbolic name or an option never reaches git.
QCoro::Task<QString> commitHash(GitRunner::Ptr runner, QString repositoryPath, QString reference)
{
    // \z anchors at the very end, so unlike $ a trailing newline cannot slip through; lengths from
    // 4 to 64 hex digits pass.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{4,64}\\z"));
    if (!hex.match(reference).hasMatch())
        throw GitError(sourceText(QStringLiteral("invalidCommit")));
    const QStringList args {
        QStringLiteral("rev-parse"), QStringLiteral("--verify"), reference + QStringLiteral("^{commit}")};
    const GitResult result = co_await runner->git(repositoryPath, args);
    if (!result.ok())
        throw GitError(result.message());
    // rev-parse prints the full hash followed by a newline; callers such as commitDetails then
    // work with this full hash.
    co_return result.stdOut.trimmed();
}

// show --no-patch with hash, parents, author, date and the whole message.
QCoro::Task<GitCommitDetails> commitDetails(GitRunner::Ptr runner, QString repositoryPath, QString reference)
{
    // Resolving first gives show an exact hash and hands the same full hash to parseCommitDetails,
    // which does not read it from the output.
    const QString hash = co_await commitHash(runner, repositoryPath, reference);
    const QStringList args {QStringLiteral("show"), QStringLiteral("--no-patch"), QStringLiteral("--no-color"),
        QStringLiteral("--format=%H%x00%P%x00%an%x00%aI%x00%B"), hash};
    const GitResult result = co_await runner->git(repositoryPath, args);
    if (!result.ok())
        throw GitError(result.message());
    co_return parseCommitDetails(hash, result.stdOut);
}

// Name and status of every file the commit changed against one parent (the
// empty tree for a root commit), renames found.
QCoro::Task<QList<GitCommitFile>> commitFiles(
    GitRunner::Ptr runner, QString repositoryPath, GitCommitDetails details, int parentIndex)
{
    // Throws GitArgumentError before any git run when the parent index is out of range.
    checkParentIndex(details, parentIndex);
    QStringList args = comparisonArguments(details, parentIndex, QStringLiteral("-r"));
    // The commit hash follows the parent or the root diff-tree options, and the trailing "--" with
    // no paths keeps the hash from being read as a path.
    args << QStringLiteral("--name-status") << QStringLiteral("-z") << QStringLiteral("--find-renames")
         << gitoptions::comparison() << details.commit.hash << QStringLiteral("--");
    const GitResult result = co_await runner->git(repositoryPath, args);
    if (!result.ok())
        throw GitError(result.message());
    co_return parseNameStatus(result.stdOut);
}

// The patch of one file of a commit, cut at 512 KiB so a huge file cannot
// exhaust memory.
QCoro::Task<GitPatch> commitFileDiff(
    GitRunner::Ptr runner, QString repositoryPath, GitCommitDetails details, GitCommitFile file, int parentIndex)
{
    checkParentIndex(details, parentIndex);
    QStringList args = comparisonArguments(details, parentIndex, QStringLiteral("-p"));
    // For a rename the old path is listed too, so the limited diff covers both sides of the
    // rename.
    args << gitoptions::patch() << details.commit.hash << QStringLiteral("--") << file.path;
    if (file.oldPath)
        args << *file.oldPath;
    const RunOptions capped {.maxOutputBytes = kPatchOutputCap};
    const GitResult result = co_await runner->git(repositoryPath, args, capped);
    if (!result.ok())
        throw GitError(result.message());
    // The truncated flag is passed on so the caller can tell a cut patch from a whole one.
    co_return GitPatch {result.stdOut, result.truncated};
}

QCoro::Task<std::optional<GitResult>> operationGuard(GitRunner::Ptr runner, QString repositoryPath, bool clean)
{
    // The probes are independent: start them all, then judge in order.
    const QStringList heads {
        QStringLiteral("MERGE_HEAD"), QStringLiteral("REVERT_HEAD"), QStringLiteral("CHERRY_PICK_HEAD")};
    const QStringList stateFolders {
        QStringLiteral("rebase-merge"), QStringLiteral("rebase-apply"), QStringLiteral("sequencer")};
    std::vector<QCoro::Task<GitResult>> headProbes;
    for (const QString &head : heads) {
        const QStringList args {
            QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"), head};
        headProbes.push_back(runner->git(repositoryPath, args));
    }
    std::vector<QCoro::Task<GitResult>> folderProbes;
    for (const QString &folder : stateFolders) {
        // --git-path prints where the state folder would be, which may be relative to the
        // repository; whether it exists is checked below.
        const QStringList args {QStringLiteral("rev-parse"), QStringLiteral("--git-path"), folder};
        folderProbes.push_back(runner->git(repositoryPath, args));
    }
    // Untracked files count whatever status.showUntrackedFiles says.
    const QStringList statusArgs = QStringList {QStringLiteral("status"), QStringLiteral("--porcelain=v1")}
        + gitoptions::status(QStringLiteral("normal")) + QStringList {QStringLiteral("-z")};
    QCoro::Task<GitResult> statusRun = runner->git(repositoryPath, statusArgs);

    std::optional<GitResult> refusal;
    // Every task is awaited even after a refusal is set, so no started run is left behind; the
    // first refusal found keeps priority.
    for (QCoro::Task<GitResult> &probe : headProbes) {
        const GitResult result = co_await std::move(probe);
        if (!refusal && result.ok())
            refusal = operationFailure(QStringLiteral("finishGitOperationFirst"));
    }
    for (QCoro::Task<GitResult> &probe : folderProbes) {
        const GitResult result = co_await std::move(probe);
        if (refusal)
            continue;
        if (!result.ok()) {
            // A failed path probe is returned as it is, carrying git's message, rather than being
            // read as "no operation in progress".
            refusal = result;
            continue;
        }
        QString folder = result.stdOut.trimmed();
        if (!QDir::isAbsolutePath(folder))
            folder = repositoryPath + QLatin1Char('/') + folder;
        if (QFileInfo(folder).isDir())
            refusal = operationFailure(QStringLiteral("finishGitOperationFirst"));
    }
    const GitResult status = co_await std::move(statusRun);
    // The order of precedence is an unfinished operation, then a failed status run, then a dirty
    // tree, then conflicts.
    if (refusal)
        co_return refusal;
    if (!status.ok())
        co_return status;
    // With clean set, any entry at all, untracked files included, refuses the operation.
    if (clean && !status.stdOut.isEmpty())
        co_return operationFailure(QStringLiteral("cleanWorkingTreeRequired"));

    const QStringList entries = status.stdOut.split(QChar(0));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString &entry = entries.at(i);
        // Shorter fields, such as the empty one after the final NUL, cannot hold a code and a
        // path.
        if (entry.size() < 3)
            continue;
        const QStringView code = QStringView(entry).left(2);
        if (isConflictCode(code))
            co_return operationFailure(QStringLiteral("resolveConflictsFirst"));
        // In -z output the source path of a rename or copy is a separate field; skipping it keeps
        // it from being parsed as an entry of its own.
        if (code.contains(QLatin1Char('R')) || code.contains(QLatin1Char('C')))
            ++i; // the source path of a rename or copy follows
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<GitResult>> protectIgnored(GitRunner::Ptr runner, QString repositoryPath, QStringList paths)
{
    // A failure to list ignored files is returned instead of being treated as nothing to protect.
    const GitResult ignored = co_await listIgnored(runner, repositoryPath);
    if (!ignored.ok())
        co_return ignored;
    const bool ignoreCase = co_await ignoresCase(runner, repositoryPath);
    // paths are the files the coming operation will write; any collision refuses with one generic
    // message that does not name the file.
    if (firstCollision(nulFields(ignored.stdOut), paths, ignoreCase))
        co_return operationFailure(QStringLiteral("ignoredFilesWouldBeOverwritten"));
    co_return std::nullopt;
}

namespace {

// What revert and cherry-pick share: a clean local branch, a mainline exactly
// for a merge commit, and no ignored file in the way of the commit's paths.
// `command` is git's verb followed by its own options; conflicts leave the
// operation in progress.
QCoro::Task<GitResult> replayCommit(GitRunner::Ptr runner, QString repositoryPath, QString reference,
    std::optional<int> mainline, QStringList command, QString needsBranchKey)
{
    // The guard runs with clean set, so any local change, even an untracked file, stops the
    // replay.
    if (std::optional<GitResult> refusal = co_await operationGuard(runner, repositoryPath, true))
        co_return *refusal;

    const QStringList headArgs {QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("HEAD")};
    // symbolic-ref fails when HEAD is detached, which is refused with the operation's own key.
    const GitResult head = co_await runner->git(repositoryPath, headArgs);
    if (!head.ok())
        co_return operationFailure(needsBranchKey);

    const GitCommitDetails details = co_await commitDetails(runner, repositoryPath, reference);
    const qsizetype parents = details.parents.size();
    // Example: a plain commit with mainline 1 is refused as invalid, while a merge with two
    // parents accepts mainline 1 or 2 and is refused without one.
    if (parents < 2 && mainline)
        co_return operationFailure(QStringLiteral("invalidCommit"));
    if (parents >= 2 && (!mainline || *mainline < 1 || *mainline > parents))
        co_return operationFailure(QStringLiteral("chooseMergeParent"));

    // Files are listed against the chosen mainline parent, index mainline-1, or index 0 for an
    // ordinary or root commit, so the protected paths match what git will apply.
    const QList<GitCommitFile> files = co_await commitFiles(runner, repositoryPath, details, mainline.value_or(1) - 1);
    QStringList paths;
    for (const GitCommitFile &file : files) {
        paths << file.path;
        // Both the new and the old name of a rename are protected.
        if (file.oldPath)
            paths << *file.oldPath;
    }
    if (std::optional<GitResult> refusal = co_await protectIgnored(runner, repositoryPath, paths))
        co_return *refusal;

    // The verb and its options come first, then --mainline n when given, then the full hash
    // resolved by commitDetails.
    QStringList args = std::move(command);
    if (mainline)
        args << QStringLiteral("--mainline") << QString::number(*mainline);
    args << details.commit.hash;
    co_return co_await runner->git(repositoryPath, args);
}

} // namespace

// revert --no-edit [--mainline n] <hash>.
QCoro::Task<GitResult> revertCommit(
    GitRunner::Ptr runner, QString repositoryPath, QString reference, std::optional<int> mainline)
{
    // --no-edit keeps git's default revert message without opening an editor.
    QStringList command {QStringLiteral("revert"), QStringLiteral("--no-edit")};
    QString needsBranch = QStringLiteral("revertNeedsBranch");
    co_return co_await replayCommit(std::move(runner), std::move(repositoryPath), std::move(reference), mainline,
        std::move(command), std::move(needsBranch));
}

// cherry-pick [--mainline n] <hash> of a commit the branch does not hold yet:
// one it holds would only stop as an empty pick.
QCoro::Task<GitResult> cherryPickCommit(
    GitRunner::Ptr runner, QString repositoryPath, QString reference, std::optional<int> mainline)
{
    // The reference is resolved once here, so the ancestry test and the replay use the same full
    // hash.
    const QString hash = co_await commitHash(runner, repositoryPath, reference);
    const QStringList ancestorArgs {
        QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), hash, QStringLiteral("HEAD")};
    // is-ancestor exits 0 when the commit is already reachable from HEAD; only that outcome is
    // refused here, and any other goes on to the replay.
    if ((co_await runner->git(repositoryPath, ancestorArgs)).ok())
        co_return operationFailure(QStringLiteral("cherryPickAlreadyOnBranch"));
    QStringList command {QStringLiteral("cherry-pick")};
    QString needsBranch = QStringLiteral("cherryPickNeedsBranch");
    co_return co_await replayCommit(
        std::move(runner), std::move(repositoryPath), hash, mainline, std::move(command), std::move(needsBranch));
}

// reset --keep <target> after checking that the branch is local, the tree
// clean, the target part of the branch and no ignored file in its way.
QCoro::Task<GitResult> rollbackToCommit(GitRunner::Ptr runner, QString repositoryPath, QString reference)
{
    const QStringList branchArgs {QStringLiteral("branch"), QStringLiteral("--show-current")};
    const GitResult branch = co_await runner->git(repositoryPath, branchArgs);
    // branch --show-current prints nothing on a detached HEAD, so an empty name is refused like a
    // failed run.
    if (!branch.ok() || branch.stdOut.trimmed().isEmpty())
        co_return GitResult::refusal(kRollbackNeedsBranch);

    const QStringList statusArgs = QStringList {QStringLiteral("status"), QStringLiteral("--porcelain=v1")}
        + gitoptions::status(QStringLiteral("normal"));
    const GitResult status = co_await runner->git(repositoryPath, statusArgs);
    if (!status.ok())
        co_return status;
    // Any status line, untracked files included, means the tree is not clean; only emptiness is
    // tested, so no -z is needed.
    if (!status.stdOut.trimmed().isEmpty())
        co_return GitResult::refusal(kRollbackNeedsCleanTree);

    // A reference is a revision, never an option.
    if (reference.startsWith(QLatin1Char('-')))
        co_return GitResult::refusal(kRollbackCommitNotFound);
    const QStringList verifyArgs {
        QStringLiteral("rev-parse"), QStringLiteral("--verify"), reference + QStringLiteral("^{commit}")};
    const GitResult verified = co_await runner->git(repositoryPath, verifyArgs);
    // Git's message is shown when present, otherwise the generic not-found text.
    if (!verified.ok())
        co_return GitResult::refusal(failureText(verified, kRollbackCommitNotFound));
    const QString target = verified.stdOut.trimmed();

    const QStringList ancestorArgs {
        QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), target, QStringLiteral("HEAD")};
    const GitResult ancestor = co_await runner->git(repositoryPath, ancestorArgs);
    // is-ancestor fails when the target is not reachable from HEAD, so the reset can only move the
    // branch back along its own history.
    if (!ancestor.ok())
        co_return GitResult::refusal(kRollbackOutsideBranch);

    const GitResult ignored = co_await listIgnored(runner, repositoryPath);
    if (!ignored.ok())
        co_return ignored;
    const QStringList treeArgs {
        QStringLiteral("ls-tree"), QStringLiteral("-r"), QStringLiteral("--name-only"), QStringLiteral("-z"), target};
    const GitResult tree = co_await runner->git(repositoryPath, treeArgs);
    if (!tree.ok())
        co_return tree;
    const bool ignoreCase = co_await ignoresCase(runner, repositoryPath);
    if (const auto collision = firstCollision(nulFields(ignored.stdOut), nulFields(tree.stdOut), ignoreCase))
        co_return GitResult::refusal(kRollbackIgnoredAtRisk + *collision);

    // reset --keep moves the branch to the target and updates the working tree; every check above
    // must pass first.
    const QStringList resetArgs {QStringLiteral("reset"), QStringLiteral("--keep"), target};
    co_return co_await runner->git(repositoryPath, resetArgs);
}

} // namespace corvane::history
