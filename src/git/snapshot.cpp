/*
 * Builds a RepositorySnapshot for a folder by running git commands through a GitRunner and parsing
 * their text output. load first checks that the folder exists and lies inside a work tree. It then
 * starts seven listings at once, waits for all of them and passes each output to its parser; three
 * more single git calls follow, one at a time. Each parse function takes the exact format its
 * command asks for, mostly NUL-separated fields with one record per line, so a format string in
 * load and its parser must change together. Only the branch and status listings are required; any
 * other failed listing leaves its part of the snapshot empty.
 */
#include "git/snapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace corvane::snapshot {

namespace {

const QString kFolderNotFound = QStringLiteral("Папка не найдена: ");
const QString kCannotVerify = QStringLiteral("Не удалось проверить Git-репозиторий в этой папке.");
const QString kNotInside = QStringLiteral("Выбранная папка не находится внутри Git-репозитория.");

// Lines of `text`, "\n" or "\r\n" separated.
QList<QStringView> lines(const QString &text)
{
    QList<QStringView> out;
    // A trailing newline leaves a final empty view; each caller here drops it with its own
    // emptiness or field-count check.
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        out.append(line);
    }
    return out;
}

// Gives capture group 1 as an int, or 0 when nothing matches or the digits overflow an int; "ahead
// 12, behind 3" with the ahead pattern gives 12.
int firstNumber(const QRegularExpression &pattern, const QString &text)
{
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const int value = match.captured(1).toInt(&ok);
    return ok ? value : 0;
}

// The message of a failed branch or status listing. Only a listing that
// failed has an error to show: a successful one's message would be its
// output.
QString listingFailure(const GitResult &branches, const GitResult &status)
{
    // The status error wins when both listings failed. If only branches failed, the branch message
    // is returned. If status failed silently while branches succeeded, the result is empty.
    const QString statusMessage = status.ok() ? QString() : status.message();
    if (!statusMessage.isEmpty() || branches.ok())
        return statusMessage;
    return branches.message();
}

} // namespace

QList<GitBranch> parseBranches(const QString &output)
{
    QList<GitBranch> branches;
    for (QStringView line : lines(output)) {
        if (line.trimmed().isEmpty())
            continue;
        // Fields follow the branch format in load: HEAD marker, short ref name, upstream. A line
        // with no NUL is read as the name alone.
        const QList<QStringView> fields = line.split(QChar(0));
        GitBranch branch;
        branch.name = (fields.size() > 1 ? fields.at(1) : fields.at(0)).trimmed().toString();
        // %(HEAD) prints "*" only for the checked-out branch and a blank for the others.
        branch.isCurrent = fields.at(0).trimmed() == QLatin1String("*");
        branch.isRemote = branch.name.startsWith(QLatin1String("remotes/"));
        if (fields.size() >= 3) {
            const QStringView upstream = fields.at(2).trimmed();
            // An empty upstream field leaves upstream unset, which load later reads as having no
            // upstream.
            if (!upstream.isEmpty())
                branch.upstream = upstream.toString();
        }
        branches.append(std::move(branch));
    }
    return branches;
}

StatusListing parseStatus(const QString &output)
{
    StatusListing listing;
    // With -z the records end in NUL, so the piece after the last NUL is empty and is dropped
    // later by the length check. An empty output still splits into one empty piece, so first() has
    // an element.
    const QList<QStringView> pieces = QStringView(output).split(QChar(0));
    // The branch header is the first line of the first piece; entries follow.
    QList<QStringView> entries;
    entries.reserve(pieces.size());
    QStringView header;
    {
        const QStringView first = pieces.first();
        // Splitting the first piece on newlines also accepts a header ended by a newline; any
        // lines after it become entries.
        const QList<QStringView> firstLines = first.split(QLatin1Char('\n'));
        header = firstLines.first();
        for (qsizetype i = 1; i < firstLines.size(); ++i)
            entries.append(firstLines.at(i));
        for (qsizetype i = 1; i < pieces.size(); ++i)
            entries.append(pieces.at(i));
    }
    listing.changes.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QStringView entry = entries.at(i);
        if (entry.size() < 4 || entry.at(2) != QLatin1Char(' '))
            continue;
        GitChange change;
        change.status = entry.left(2).toString();
        change.path = entry.mid(3).toString();
        // For renames and copies, -z puts the source path in the next record. "R  new.txt"
        // followed by "old.txt" gives path new.txt and originalPath old.txt, and i steps past
        // old.txt so it is not read as an entry.
        if ((change.status.contains(QLatin1Char('R')) || change.status.contains(QLatin1Char('C')))
            && i + 1 < entries.size()) {
            change.originalPath = entries.at(i + 1).toString();
            ++i;
        }
        listing.changes.append(std::move(change));
    }

    static const QRegularExpression brackets(QStringLiteral(R"(\[([^\]]+)\])"));
    static const QRegularExpression aheadPattern(QStringLiteral(R"(ahead (\d+))"));
    static const QRegularExpression behindPattern(QStringLiteral(R"(behind (\d+))"));
    // Only the header carries the counts: "## main...origin/main [ahead 2, behind 1]" gives 2 and
    // 1. A missing bracket or word leaves 0.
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
    QList<GitCommit> commits;
    for (QStringView line : lines(output)) {
        const QList<QStringView> fields = line.split(QChar(0));
        // All four fields of the recent-commits format and a non-empty hash are required; the
        // empty tail line fails this.
        if (fields.size() < 4 || fields.at(0).isEmpty())
            continue;
        GitCommit commit;
        commit.hash = fields.at(0).left(7).toString();
        commit.subject = fields.at(1).toString();
        commit.author = fields.at(2).toString();
        commit.date = parseIsoDate(fields.at(3));
        commits.append(std::move(commit));
    }
    return commits;
}

namespace {
// Requires exactly 40 lowercase hex digits, the form %H prints; abbreviated or uppercase hashes
// are rejected.
bool isFullHash(QStringView text)
{
    if (text.size() != 40)
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f')))
            return false;
    }
    return true;
}
} // namespace

QList<GitGraphRow> parseGraphRows(const QString &output)
{
    QList<GitGraphRow> rows;
    for (QStringView line : lines(output)) {
        if (line.isEmpty())
            continue;
        const QList<QStringView> fields = line.split(QChar(0));
        if (fields.size() < 6 || !isFullHash(fields.at(0)))
            continue;
        GitGraphRow row;
        row.hash = fields.at(0).toString();
        static const QRegularExpression blanks(QStringLiteral(R"(\s+)"));
        const QString parents = fields.at(1).trimmed().toString();
        // %P separates parent hashes with spaces. A root commit prints none and keeps an empty
        // list, while a merge gives two or more.
        if (!parents.isEmpty())
            row.parents = parents.split(blanks, Qt::SkipEmptyParts);
        row.subject = fields.at(2).trimmed().toString();
        row.author = fields.at(3).trimmed().toString();
        row.date = parseIsoDate(fields.at(4));
        // %d prints decorations such as " (HEAD -> main, tag: v1)"; only the surrounding blanks
        // are trimmed, so the parentheses stay.
        row.refs = fields.at(5).trimmed().toString();
        rows.append(std::move(row));
    }
    return rows;
}

RemoteListing parseRemotes(const QString &output)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^([^\s]+)\s+(.+?)\s+\((fetch|push)\)$)"));
    RemoteListing listing;
    for (QStringView line : lines(output)) {
        const QRegularExpressionMatch match = pattern.match(line);
        // remote -v prints a fetch line and a push line per URL. Only fetch lines are kept, so a
        // push-only URL never appears.
        if (!match.hasMatch() || match.capturedView(3) != QLatin1String("fetch"))
            continue;
        const QString name = match.captured(1);
        const QString label = redactCredentials(name + QStringLiteral(" · ") + match.captured(2));
        // Labels and names drop repeats on their own and keep first-seen order.
        if (!listing.labels.contains(label))
            listing.labels.append(label);
        if (!listing.names.contains(name))
            listing.names.append(name);
    }
    return listing;
}

QList<GitTag> parseTags(const QString &output)
{
    QList<GitTag> tags;
    for (QStringView line : lines(output)) {
        const QList<QStringView> fields = line.split(QChar(0));
        if (fields.size() < 2 || fields.at(0).isEmpty())
            continue;
        tags.append(GitTag {fields.at(0).toString(), fields.at(1).toString()});
    }
    return tags;
}

QStringList acceptedGraphRevisions(const QStringList &revisions)
{
    // Keeps only full lowercase hashes, in order and with repeats. They are appended to the graph
    // command's arguments, so nothing shaped like an option or a ref name gets through.
    QStringList accepted;
    for (const QString &revision : revisions)
        if (isFullHash(revision))
            accepted.append(revision);
    return accepted;
}

QCoro::Task<RepositorySnapshot> load(GitRunner::Ptr runner, QString repositoryPath, QStringList extraGraphRevisions)
{
    // This check comes before any git call, so a missing folder gets its own message naming the
    // path.
    if (!QFileInfo(repositoryPath).isDir())
        throw GitError(kFolderNotFound + repositoryPath);

    const QStringList insideArgs {QStringLiteral("rev-parse"), QStringLiteral("--is-inside-work-tree")};
    const GitResult inside = co_await runner->git(repositoryPath, insideArgs);
    if (!inside.ok()) {
        const QString message = inside.message();
        throw GitError(message.isEmpty() ? kCannotVerify : message);
    }
    // Any answer other than "true" is refused, such as the "false" printed inside a .git
    // directory.
    if (inside.stdOut.trimmed() != QLatin1String("true"))
        throw GitError(kNotInside);

    // The seven listings start together: each task is eager and has its
    // process running before the next one is created.
    const QStringList branchArgs {
        QStringLiteral("branch"), QStringLiteral("--format=%(HEAD)%00%(refname:short)%00%(upstream:short)")};
    // Porcelain v1 with -z gives the unquoted NUL-separated records parseStatus expects. --branch
    // adds the header, and --untracked-files=all lists every untracked file rather than its
    // folder.
    const QStringList statusArgs {QStringLiteral("status"), QStringLiteral("--porcelain=v1"),
        QStringLiteral("--branch"), QStringLiteral("--untracked-files=all"), QStringLiteral("-z")};
    const QStringList logArgs {QStringLiteral("log"), QStringLiteral("--all"), QStringLiteral("--topo-order"),
        QStringLiteral("-n"), QStringLiteral("5"), QStringLiteral("--date=iso-strict"),
        QStringLiteral("--format=%H%x00%s%x00%an%x00%aI")};
    const QStringList remoteArgs {QStringLiteral("remote"), QStringLiteral("-v")};
    const QStringList tagArgs {QStringLiteral("tag"), QStringLiteral("--list"),
        QStringLiteral("--sort=-version:refname"),
        QStringLiteral("--format=%(refname:short)%00%(objectname:short)%00%(contents:subject)")};
    const QStringList toplevelArgs {QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")};
    // --ignore-missing: a remembered head that gc has pruned (or one from
    // another clone) is skipped instead of failing the whole graph.
    QStringList graphArgs {QStringLiteral("log"), QStringLiteral("--all"), QStringLiteral("--reflog"),
        QStringLiteral("--topo-order"), QStringLiteral("--decorate"), QStringLiteral("--color=never"),
        QStringLiteral("--date=short"), QStringLiteral("--pretty=format:%H%x00%P%x00%s%x00%an%x00%aI%x00%d"),
        QStringLiteral("--ignore-missing"), QStringLiteral("-n"), QStringLiteral("60")};
    // The accepted revisions become extra starting points for the graph, after the -n 60 limit.
    graphArgs.append(acceptedGraphRevisions(extraGraphRevisions));

    auto branchTask = runner->git(repositoryPath, branchArgs);
    auto statusTask = runner->git(repositoryPath, statusArgs);
    auto logTask = runner->git(repositoryPath, logArgs);
    auto remoteTask = runner->git(repositoryPath, remoteArgs);
    auto tagTask = runner->git(repositoryPath, tagArgs);
    auto toplevelTask = runner->git(repositoryPath, toplevelArgs);
    auto graphTask = runner->git(repositoryPath, graphArgs);

    const GitResult branchResult = co_await branchTask;
    const GitResult statusResult = co_await statusTask;
    const GitResult logResult = co_await logTask;
    const GitResult remoteResult = co_await remoteTask;
    const GitResult tagResult = co_await tagTask;
    const GitResult toplevelResult = co_await toplevelTask;
    const GitResult graphResult = co_await graphTask;

    // Branches and status are the only required listings; every other result below falls back to
    // empty input on failure.
    if (!branchResult.ok() || !statusResult.ok())
        throw GitError(listingFailure(branchResult, statusResult));

    RepositorySnapshot snapshot;
    snapshot.branches = parseBranches(branchResult.stdOut);

    const QStringList headArgs {
        QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("--short"), QStringLiteral("HEAD")};
    // This runs only after the seven listings finish. --quiet makes a detached HEAD fail without a
    // message, and the current branch is then shown as "HEAD".
    const GitResult head = co_await runner->git(repositoryPath, headArgs);
    snapshot.currentBranch = head.ok() ? head.stdOut.trimmed() : QStringLiteral("HEAD");

    StatusListing status = parseStatus(statusResult.stdOut);
    snapshot.changes = std::move(status.changes);
    snapshot.ahead = status.ahead;
    snapshot.behind = status.behind;
    snapshot.commits = parseRecentCommits(logResult.ok() ? logResult.stdOut : QString());
    snapshot.graph = parseGraphRows(graphResult.ok() ? graphResult.stdOut : QString());
    RemoteListing remotes = parseRemotes(remoteResult.ok() ? remoteResult.stdOut : QString());
    snapshot.remotes = std::move(remotes.labels);
    snapshot.remoteNames = std::move(remotes.names);
    snapshot.tags = parseTags(tagResult.ok() ? tagResult.stdOut : QString());

    const QString toplevel = toplevelResult.ok() ? toplevelResult.stdOut.trimmed() : QString();
    // git's top level wins over the chosen folder, so opening repo/src gives repo. The folder
    // itself is kept only if rev-parse fails or prints nothing.
    snapshot.path = toplevel.isEmpty() ? repositoryPath : toplevel;
    snapshot.name = repositoryDisplayName(snapshot.path);

    const QStringList mergeArgs {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("MERGE_HEAD")};
    // rev-parse --verify succeeds only while the named ref exists. Each check waits for the one
    // before it.
    snapshot.mergeInProgress = (co_await runner->git(repositoryPath, mergeArgs)).ok();
    const QStringList revertArgs {
        QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("REVERT_HEAD")};
    snapshot.revertInProgress = (co_await runner->git(repositoryPath, revertArgs)).ok();

    // Only the current branch decides hasUpstream. With no branch marked current, as with a
    // detached HEAD, the field keeps its default.
    for (const GitBranch &branch : snapshot.branches) {
        if (branch.isCurrent) {
            snapshot.hasUpstream = branch.upstream.has_value();
            break;
        }
    }
    // Untracked files count as changes, so a folder holding only new files is not clean.
    snapshot.clean = snapshot.changes.isEmpty();
    co_return snapshot;
}

} // namespace corvane::snapshot
