#include "core/git/snapshot.h"

#include "core/git/output_options.h"
#include "core/git/parse_support.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringTokenizer>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <queue>
#include <vector>

namespace corvane::snapshot {

using detail::Fields;
using detail::forEachLine;
using detail::lineCountBound;
using detail::parseCommitLines;
using detail::splitFields;

namespace {

const QString kFolderNotFound = QStringLiteral("Папка не найдена: ");
const QString kCannotVerify = QStringLiteral("Не удалось проверить Git-репозиторий в этой папке.");
const QString kNotInside = QStringLiteral("Выбранная папка не находится внутри Git-репозитория.");

int firstNumber(const QRegularExpression &pattern, const QString &text)
{
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const int value = match.captured(1).toInt(&ok);
    return ok ? value : 0;
}

// Words of `text` separated by runs of white space.
QStringList words(QStringView text)
{
    QStringList out;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        const qsizetype begin = i;
        while (i < text.size() && !text.at(i).isSpace())
            ++i;
        if (i > begin)
            out.append(text.sliced(begin, i - begin).toString());
    }
    return out;
}

// Thousands of status entries share a handful of two-letter codes: handing
// out one shared string per code spares an allocation per entry, which on a
// large working tree is a good part of the time the window waits.
class StatusCodes {
public:
    QString code(QStringView text)
    {
        for (const QString &known : m_known)
            if (known == text)
                return known;
        m_known.append(text.toString());
        return m_known.back();
    }

private:
    QVarLengthArray<QString, 16> m_known;
};

} // namespace

QList<GitBranch> parseBranches(const QString &output)
{
    QList<GitBranch> branches;
    branches.reserve(lineCountBound(output));
    forEachLine(output, [&](QStringView line) {
        if (line.trimmed().isEmpty())
            return;
        const Fields<3> fields = splitFields<3>(line);
        GitBranch branch;
        branch.name = (fields.count > 1 ? fields.at(1) : fields.at(0)).trimmed().toString();
        branch.isCurrent = fields.at(0).trimmed() == QLatin1String("*");
        branch.isRemote = branch.name.startsWith(QLatin1String("remotes/"));
        if (fields.count >= 3) {
            const QStringView upstream = fields.at(2).trimmed();
            if (!upstream.isEmpty())
                branch.upstream = upstream.toString();
        }
        branches.append(std::move(branch));
    });
    return branches;
}

StatusListing parseStatus(const QString &output)
{
    StatusListing listing;
    const QList<QStringView> pieces = QStringView(output).split(QChar(0));
    // The branch header is the first line of the first piece; entries follow.
    QList<QStringView> entries;
    entries.reserve(pieces.size());
    QStringView header;
    {
        const QStringView first = pieces.first();
        const QList<QStringView> firstLines = first.split(QLatin1Char('\n'));
        header = firstLines.first();
        for (qsizetype i = 1; i < firstLines.size(); ++i)
            entries.append(firstLines.at(i));
        for (qsizetype i = 1; i < pieces.size(); ++i)
            entries.append(pieces.at(i));
    }
    listing.changes.reserve(entries.size());
    StatusCodes codes;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QStringView entry = entries.at(i);
        if (entry.size() < 4 || entry.at(2) != QLatin1Char(' '))
            continue;
        GitChange &change = listing.changes.emplaceBack();
        change.status = codes.code(entry.left(2));
        change.path = entry.mid(3).toString();
        if ((change.status.contains(QLatin1Char('R')) || change.status.contains(QLatin1Char('C')))
            && i + 1 < entries.size()) {
            change.originalPath = entries.at(i + 1).toString();
            ++i;
        }
    }

    static const QRegularExpression brackets(QStringLiteral(R"(\[([^\]]+)\])"));
    static const QRegularExpression aheadPattern(QStringLiteral(R"(ahead (\d+))"));
    static const QRegularExpression behindPattern(QStringLiteral(R"(behind (\d+))"));
    const QRegularExpressionMatch inside = brackets.match(header);
    if (inside.hasMatch()) {
        const QString text = inside.captured(1);
        listing.ahead = firstNumber(aheadPattern, text);
        listing.behind = firstNumber(behindPattern, text);
    }
    return listing;
}

QList<GitCommit> parseRecentCommits(const QString &output)
{
    return parseCommitLines(output, 7);
}

QList<GitGraphRow> parseGraphRows(const QString &output)
{
    QList<GitGraphRow> rows;
    rows.reserve(lineCountBound(output));
    forEachLine(output, [&](QStringView line) {
        if (line.isEmpty())
            return;
        const Fields<6> fields = splitFields<6>(line);
        if (fields.count < 6 || !isFullHash(fields.at(0)))
            return;
        GitGraphRow row;
        row.hash = fields.at(0).toString();
        row.parents = words(fields.at(1));
        row.subject = fields.at(2).trimmed().toString();
        row.author = fields.at(3).trimmed().toString();
        row.date = parseIsoDate(fields.at(4));
        row.refs = fields.at(5).trimmed().toString();
        rows.append(std::move(row));
    });
    return rows;
}

RemoteListing parseRemotes(const QString &output)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^([^\s]+)\s+(.+?)\s+\((fetch|push)\)$)"));
    RemoteListing listing;
    forEachLine(output, [&](QStringView line) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (!match.hasMatch() || match.capturedView(3) != QLatin1String("fetch"))
            return;
        const QString name = match.captured(1);
        const QString label = redactCredentials(name + QStringLiteral(" · ") + match.captured(2));
        if (!listing.labels.contains(label))
            listing.labels.append(label);
        if (!listing.names.contains(name))
            listing.names.append(name);
    });
    return listing;
}

QList<GitTag> parseTags(const QString &output)
{
    QList<GitTag> tags;
    tags.reserve(lineCountBound(output));
    forEachLine(output, [&](QStringView line) {
        const Fields<2> fields = splitFields<2>(line);
        if (fields.count < 2 || fields.at(0).isEmpty())
            return;
        tags.append(GitTag {fields.at(0).toString(), fields.at(1).toString()});
    });
    return tags;
}

void sortTagsByVersion(QList<GitTag> &tags)
{
    // glibc's strverscmp is the comparison git's "version:refname" applies
    // when no versionsort.suffix is configured; Corvane sorts itself because
    // that setting cannot be reset from the command line.
    QList<std::pair<QByteArray, GitTag>> keyed;
    keyed.reserve(tags.size());
    for (GitTag &tag : tags)
        keyed.append({tag.name.toUtf8(), std::move(tag)});
    std::stable_sort(keyed.begin(), keyed.end(),
        [](const auto &a, const auto &b) { return ::strverscmp(b.first.constData(), a.first.constData()) < 0; });
    tags.clear();
    for (auto &entry : keyed)
        tags.append(std::move(entry.second));
}

QSet<QString> parseStashCommits(const QString &output)
{
    QSet<QString> commits;
    forEachLine(output, [&](QStringView line) {
        const Fields<2> fields = splitFields<2>(line);
        if (fields.count < 2 || !isFullHash(fields.at(0)))
            return;
        commits.insert(fields.at(0).toString());
        // The first parent is the commit the stash was made on; the others
        // (index, untracked files) belong to the stash alone.
        const QStringList parents = words(fields.at(1));
        for (qsizetype i = 1; i < parents.size(); ++i)
            commits.insert(parents.at(i));
    });
    return commits;
}

QList<GitGraphRow> withoutCommits(QList<GitGraphRow> rows, const QSet<QString> &excluded, qsizetype limit)
{
    if (!excluded.isEmpty())
        rows.removeIf([&](const GitGraphRow &row) { return excluded.contains(row.hash); });
    if (rows.size() > limit)
        rows.resize(limit);
    return rows;
}

QStringList acceptedGraphRevisions(const QStringList &revisions)
{
    QStringList accepted;
    for (const QString &revision : revisions)
        if (isFullHash(revision))
            accepted.append(revision);
    return accepted;
}

QList<GitGraphRow> childrenFirst(QList<GitGraphRow> rows)
{
    // Kahn's order over the rows' own parent links, always taking the
    // earliest ready row: rows already in order stay where they are.
    QHash<QString, qsizetype> indexOf;
    indexOf.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        indexOf.insert(rows.at(i).hash, i);
    QList<int> waitingChildren(rows.size(), 0);
    for (const GitGraphRow &row : rows)
        for (const QString &parent : row.parents)
            if (const auto found = indexOf.constFind(parent); found != indexOf.cend())
                ++waitingChildren[*found];
    std::priority_queue<qsizetype, std::vector<qsizetype>, std::greater<>> ready;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (waitingChildren.at(i) == 0)
            ready.push(i);
    QList<GitGraphRow> ordered;
    ordered.reserve(rows.size());
    while (!ready.empty()) {
        const qsizetype next = ready.top();
        ready.pop();
        for (const QString &parent : rows.at(next).parents)
            if (const auto found = indexOf.constFind(parent); found != indexOf.cend() && --waitingChildren[*found] == 0)
                ready.push(*found);
        ordered.append(std::move(rows[next]));
    }
    // A cycle cannot come from git; should one appear, nothing is lost.
    if (ordered.size() != rows.size())
        return rows;
    return ordered;
}

QList<GitCommit> reachableCommits(const QList<GitGraphRow> &rows, qsizetype limit)
{
    QList<GitCommit> commits;
    QSet<QString> reached;
    for (const GitGraphRow &row : rows) {
        if (commits.size() >= limit)
            break;
        if (row.refs.isEmpty() && !reached.contains(row.hash))
            continue;
        for (const QString &parent : row.parents)
            reached.insert(parent);
        commits.append(GitCommit {row.hash.left(7), row.subject, row.author, row.date});
    }
    return commits;
}

std::optional<RepositoryPaths> parseRepositoryPaths(const QString &output, const QString &folder)
{
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() != 6)
        return std::nullopt;
    // git prints a path relative to the folder it ran in when it lies below it.
    const QDir base(folder);
    const auto resolved = [&](qsizetype line) { return QDir::cleanPath(base.absoluteFilePath(lines.at(line))); };
    RepositoryPaths paths;
    paths.insideWorkTree = lines.at(0).trimmed() == QLatin1String("true");
    paths.commitGraphFiles = {resolved(1), resolved(2)};
    paths.mergeHead = resolved(3);
    paths.revertHead = resolved(4);
    paths.cherryPickHead = resolved(5);
    return paths;
}

LoadCommands loadCommands(const QStringList &extraGraphRevisions, qsizetype stashCommitCount, bool commitGraph)
{
    LoadCommands commands;
    // One rev-parse answers whether this is a work tree and where this
    // worktree's git files are (GIT_DIR and GIT_OBJECT_DIRECTORY honoured),
    // so the operation checks need no git of their own.
    commands.repositoryPaths = QStringList {QStringLiteral("rev-parse"), QStringLiteral("--is-inside-work-tree"),
        QStringLiteral("--git-path"), QStringLiteral("objects/info/commit-graph"), QStringLiteral("--git-path"),
        QStringLiteral("objects/info/commit-graphs/commit-graph-chain"), QStringLiteral("--git-path"),
        QStringLiteral("MERGE_HEAD"), QStringLiteral("--git-path"), QStringLiteral("REVERT_HEAD"),
        QStringLiteral("--git-path"), QStringLiteral("CHERRY_PICK_HEAD")};
    commands.stashCommits
        = QStringList {QStringLiteral("stash"), QStringLiteral("list"), QStringLiteral("--format=%H%x00%P")};
    // Explicit sort orders and no columns: branch.sort, tag.sort and
    // column.* in the user's configuration would reorder or reflow them.
    commands.branches = QStringList {QStringLiteral("branch"), QStringLiteral("--no-color"),
        QStringLiteral("--no-column"), QStringLiteral("--sort=refname"),
        QStringLiteral("--format=%(HEAD)%00%(refname:short)%00%(upstream:short)")};
    commands.status = QStringList {QStringLiteral("status"), QStringLiteral("--porcelain=v1"),
                          QStringLiteral("--branch"), QStringLiteral("--ahead-behind")}
        + gitoptions::status(QStringLiteral("all")) + QStringList {QStringLiteral("-z")};
    commands.remotes = QStringList {QStringLiteral("remote"), QStringLiteral("-v")};
    commands.tags = QStringList {QStringLiteral("tag"), QStringLiteral("--list"), QStringLiteral("--no-color"),
        QStringLiteral("--no-column"), QStringLiteral("--sort=refname"),
        QStringLiteral("--format=%(refname:short)%00%(objectname:short)%00%(contents:subject)")};
    commands.toplevel = QStringList {QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")};
    commands.currentBranch = QStringList {
        QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("--short"), QStringLiteral("HEAD")};

    // Without a commit-graph, --topo-order (and --date-order) make git read
    // and sort the whole history before printing the first line, however
    // small -n is; git's plain order stops after the commits it prints.
    // With one, git's generation numbers make the topological sort stop
    // early too.
    const QStringList order = commitGraph ? QStringList {QStringLiteral("--topo-order")} : QStringList {};
    // --reflog walks the stash's reflog too, whatever --exclude says, so its
    // commits are asked for on top of the limit and dropped afterwards.
    // The decorated refs are git's default set, named so that
    // log.excludeDecoration and log.decorate cannot change them.
    // --ignore-missing: a remembered head that gc has pruned (or one from
    // another clone) is skipped instead of failing the whole graph.
    commands.graph = QStringList {QStringLiteral("log"), QStringLiteral("--exclude=refs/stash"),
                         QStringLiteral("--all"), QStringLiteral("--reflog")}
        + order
        + QStringList {QStringLiteral("--decorate=short"), QStringLiteral("--decorate-refs=HEAD"),
            QStringLiteral("--decorate-refs=refs/heads/"), QStringLiteral("--decorate-refs=refs/remotes/"),
            QStringLiteral("--decorate-refs=refs/tags/"), QStringLiteral("--color=never"),
            QStringLiteral("--date=short"), QStringLiteral("--pretty=format:%H%x00%P%x00%s%x00%an%x00%aI%x00%d"),
            QStringLiteral("--ignore-missing"), QStringLiteral("-n"), QString::number(kGraphLimit + stashCommitCount)};
    commands.graph.append(acceptedGraphRevisions(extraGraphRevisions));
    // The stash has its own card: its commits stay out of the listings.
    commands.recentCommits = QStringList {QStringLiteral("log"), QStringLiteral("--no-color"),
                                 QStringLiteral("--exclude=refs/stash"), QStringLiteral("--all")}
        + order
        + QStringList {QStringLiteral("-n"), QString::number(kRecentCommitLimit), QStringLiteral("--date=iso-strict"),
            QStringLiteral("--format=%H%x00%s%x00%an%x00%aI")};
    return commands;
}

QCoro::Task<StateStage> loadState(GitRunner::Ptr runner, QString repositoryPath)
{
    if (!QFileInfo(repositoryPath).isDir())
        throw GitError(kFolderNotFound + repositoryPath);

    const LoadCommands preflight = loadCommands({});
    auto pathsTask = runner->git(repositoryPath, preflight.repositoryPaths);
    auto stashTask = runner->git(repositoryPath, preflight.stashCommits);
    const GitResult pathsResult = co_await pathsTask;
    const GitResult stashes = co_await stashTask;
    if (!pathsResult.ok()) {
        const QString message = pathsResult.message();
        throw GitError(message.isEmpty() ? kCannotVerify : message);
    }
    const std::optional<RepositoryPaths> paths = parseRepositoryPaths(pathsResult.stdOut, repositoryPath);
    if (!paths)
        throw GitError(kCannotVerify);
    if (!paths->insideWorkTree)
        throw GitError(kNotInside);

    StateStage stage;
    stage.plan.stashCommits = parseStashCommits(stashes.ok() ? stashes.stdOut : QString());
    stage.plan.commitGraph = std::any_of(paths->commitGraphFiles.cbegin(), paths->commitGraphFiles.cend(),
        [](const QString &file) { return QFileInfo(file).isFile(); });
    const LoadCommands commands = loadCommands({});
    // The five listings start together: each task is eager and has its
    // process running before the next one is created.
    auto branchTask = runner->git(repositoryPath, commands.branches);
    auto statusTask = runner->git(repositoryPath, commands.status);
    auto remoteTask = runner->git(repositoryPath, commands.remotes);
    auto tagTask = runner->git(repositoryPath, commands.tags);
    auto toplevelTask = runner->git(repositoryPath, commands.toplevel);

    const GitResult branchResult = co_await branchTask;
    const GitResult statusResult = co_await statusTask;
    const GitResult remoteResult = co_await remoteTask;
    const GitResult tagResult = co_await tagTask;
    const GitResult toplevelResult = co_await toplevelTask;

    if (!branchResult.ok() || !statusResult.ok()) {
        // Only a listing that failed has an error to show: a successful
        // one's message would be its output.
        const QString statusMessage = statusResult.ok() ? QString() : statusResult.message();
        const QString message = statusMessage.isEmpty() && !branchResult.ok() ? branchResult.message() : statusMessage;
        // A listing that failed without a word still must not show a blank error.
        throw GitError(message.isEmpty() ? kCannotVerify : message);
    }

    RepositorySnapshot &snapshot = stage.snapshot;
    snapshot.historyLoaded = false;
    snapshot.branches = parseBranches(branchResult.stdOut);

    const GitResult head = co_await runner->git(repositoryPath, commands.currentBranch);
    snapshot.currentBranch = head.ok() ? head.stdOut.trimmed() : QStringLiteral("HEAD");

    StatusListing status = parseStatus(statusResult.stdOut);
    snapshot.changes = std::move(status.changes);
    snapshot.ahead = status.ahead;
    snapshot.behind = status.behind;
    RemoteListing remotes = parseRemotes(remoteResult.ok() ? remoteResult.stdOut : QString());
    snapshot.remotes = std::move(remotes.labels);
    snapshot.remoteNames = std::move(remotes.names);
    snapshot.tags = parseTags(tagResult.ok() ? tagResult.stdOut : QString());
    sortTagsByVersion(snapshot.tags);

    const QString toplevel = toplevelResult.ok() ? toplevelResult.stdOut.trimmed() : QString();
    snapshot.path = toplevel.isEmpty() ? repositoryPath : toplevel;
    snapshot.name = repositoryDisplayName(snapshot.path);

    // Looked at after the listings, as late as the state they describe.
    snapshot.mergeInProgress = QFileInfo(paths->mergeHead).isFile();
    snapshot.revertInProgress = QFileInfo(paths->revertHead).isFile();
    snapshot.cherryPickInProgress = QFileInfo(paths->cherryPickHead).isFile();

    for (const GitBranch &branch : snapshot.branches) {
        if (branch.isCurrent) {
            snapshot.hasUpstream = branch.upstream.has_value();
            break;
        }
    }
    snapshot.clean = snapshot.changes.isEmpty();
    co_return stage;
}

QCoro::Task<SnapshotHistory> loadHistory(
    GitRunner::Ptr runner, QString repositoryPath, QStringList extraGraphRevisions, HistoryPlan plan)
{
    const LoadCommands commands = loadCommands(extraGraphRevisions, plan.stashCommits.size(), plan.commitGraph);
    const GitResult graphResult = co_await runner->git(repositoryPath, commands.graph);
    QList<GitGraphRow> rows = parseGraphRows(graphResult.ok() ? graphResult.stdOut : QString());
    const qsizetype read = rows.size();
    const bool windowFull = read >= kGraphLimit + plan.stashCommits.size();
    rows = childrenFirst(withoutCommits(std::move(rows), plan.stashCommits, read));

    SnapshotHistory history;
    history.commits = reachableCommits(rows, kRecentCommitLimit);
    // After many rewrites the reflog's own commits may crowd the window;
    // the recent commits then take their own short walk.
    if (history.commits.size() < kRecentCommitLimit && windowFull) {
        const GitResult recent = co_await runner->git(repositoryPath, commands.recentCommits);
        history.commits = parseRecentCommits(recent.ok() ? recent.stdOut : QString());
    }
    if (rows.size() > kGraphLimit)
        rows.resize(kGraphLimit);
    history.graph = std::move(rows);
    co_return history;
}

void applyHistory(RepositorySnapshot &snapshot, SnapshotHistory history)
{
    snapshot.commits = std::move(history.commits);
    snapshot.graph = std::move(history.graph);
    snapshot.historyLoaded = true;
}

QCoro::Task<RepositorySnapshot> load(GitRunner::Ptr runner, QString repositoryPath, QStringList extraGraphRevisions)
{
    StateStage stage = co_await loadState(runner, repositoryPath);
    SnapshotHistory history
        = co_await loadHistory(std::move(runner), repositoryPath, std::move(extraGraphRevisions), stage.plan);
    applyHistory(stage.snapshot, std::move(history));
    co_return stage.snapshot;
}

} // namespace corvane::snapshot
