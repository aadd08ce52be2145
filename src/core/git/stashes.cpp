#include "core/git/stashes.h"

#include "core/git/history.h"
#include "core/git/output_options.h"
#include "core/git/worktree.h"
#include "core/localization/localization.h"

namespace corvane::stashes {

namespace {

using history::operationFailure;

const QString kDefaultMessage = QStringLiteral("Corvane stash");

// Positions shift whenever an entry is pushed or dropped, so an entry is
// found again by its commit hash.
std::optional<GitStash> findByHash(const QList<GitStash> &stashes, const QString &hash)
{
    for (const GitStash &entry : stashes)
        if (entry.hash == hash)
            return entry;
    return std::nullopt;
}

} // namespace

QList<GitStash> parseStashList(const QString &output)
{
    QList<GitStash> stashes;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QChar(0));
        if (fields.size() != 3)
            continue;
        stashes.append(GitStash {fields.at(1), fields.at(0), fields.at(2)});
    }
    return stashes;
}

// stash list, newest first; exit 0 required, empty output means no entries.
QCoro::Task<QList<GitStash>> loadStashes(GitRunner::Ptr runner, QString repositoryPath)
{
    const QStringList args {QStringLiteral("stash"), QStringLiteral("list"), QStringLiteral("--no-color"),
        QStringLiteral("--format=%gd%x00%H%x00%gs")};
    const GitResult result = co_await runner->git(repositoryPath, args);
    if (!result.ok())
        throw GitError(result.message());
    co_return parseStashList(result.stdOut);
}

// stash push [--include-untracked] -m <message>. git succeeds without an
// entry when there is nothing to save, hence the before/after comparison.
QCoro::Task<GitResult> saveStash(GitRunner::Ptr runner, QString repositoryPath, QString message, bool includeUntracked)
{
    if (std::optional<GitResult> refusal = co_await history::operationGuard(runner, repositoryPath, false))
        co_return *refusal;
    if (!co_await worktree::hasHead(runner, repositoryPath))
        co_return operationFailure(QStringLiteral("stashNeedsFirstCommit"));

    const QList<GitStash> before = co_await loadStashes(runner, repositoryPath);
    QStringList args {QStringLiteral("stash"), QStringLiteral("push")};
    if (includeUntracked)
        args << QStringLiteral("--include-untracked");
    const QString trimmed = message.trimmed();
    args << QStringLiteral("-m") << (trimmed.isEmpty() ? kDefaultMessage : trimmed);
    // Under literal pathspecs git's stash saves untracked files but leaves
    // them in the working tree (its clean-up uses a pathspec of its own).
    // No user path is passed here, so nothing can be read as a pattern.
    const RunOptions patterns {.literalPathspecs = false};
    const GitResult result = co_await runner->git(repositoryPath, args, patterns);
    if (!result.ok())
        co_return result;

    const QList<GitStash> after = co_await loadStashes(runner, repositoryPath);
    if (after.isEmpty() || (!before.isEmpty() && after.constFirst().hash == before.constFirst().hash))
        co_return operationFailure(QStringLiteral("noChangesToStash"));
    co_return result;
}

// stash apply --index <hash> on a clean tree, refused when it could
// overwrite a local ignored file. The entry stays.
QCoro::Task<GitResult> applyStash(GitRunner::Ptr runner, QString repositoryPath, GitStash stash)
{
    if (std::optional<GitResult> refusal = co_await history::operationGuard(runner, repositoryPath, true))
        co_return *refusal;
    const QList<GitStash> current = co_await loadStashes(runner, repositoryPath);
    if (!findByHash(current, stash.hash))
        co_return operationFailure(QStringLiteral("stashNoLongerExists"));

    const QStringList showArgs
        = QStringList {QStringLiteral("stash"), QStringLiteral("show"), QStringLiteral("--include-untracked"),
              QStringLiteral("--name-only"), QStringLiteral("-z"), QStringLiteral("--find-renames")}
        + gitoptions::comparison() + QStringList {stash.hash};
    const GitResult names = co_await runner->git(repositoryPath, showArgs);
    if (!names.ok())
        co_return names;
    const QStringList paths = names.stdOut.split(QChar(0), Qt::SkipEmptyParts);
    if (std::optional<GitResult> refusal = co_await history::protectIgnored(runner, repositoryPath, paths))
        co_return *refusal;

    const QStringList applyArgs {
        QStringLiteral("stash"), QStringLiteral("apply"), QStringLiteral("--index"), stash.hash};
    co_return co_await runner->git(repositoryPath, applyArgs);
}

// apply, then drop; a failed apply keeps the entry.
QCoro::Task<GitResult> popStash(GitRunner::Ptr runner, QString repositoryPath, GitStash stash)
{
    const GitResult applied = co_await applyStash(runner, repositoryPath, stash);
    if (!applied.ok())
        co_return applied;
    const GitResult dropped = co_await dropStash(runner, repositoryPath, stash);
    if (!dropped.ok())
        co_return operationFailure(QStringLiteral("stashAppliedButRetained"));
    co_return applied;
}

// stash drop <current selector of the entry with this hash>.
QCoro::Task<GitResult> dropStash(GitRunner::Ptr runner, QString repositoryPath, GitStash stash)
{
    const QList<GitStash> current = co_await loadStashes(runner, repositoryPath);
    const std::optional<GitStash> entry = findByHash(current, stash.hash);
    if (!entry)
        co_return operationFailure(QStringLiteral("stashNoLongerExists"));
    const QStringList args {QStringLiteral("stash"), QStringLiteral("drop"), entry->selector};
    co_return co_await runner->git(repositoryPath, args);
}

// The entry's patch including untracked files, cut at 512 KiB.
QCoro::Task<GitPatch> stashDiff(GitRunner::Ptr runner, QString repositoryPath, GitStash stash)
{
    const QList<GitStash> current = co_await loadStashes(runner, repositoryPath);
    if (!findByHash(current, stash.hash))
        throw GitError(sourceText(QStringLiteral("stashNoLongerExists")));
    const QStringList args = QStringList {QStringLiteral("stash"), QStringLiteral("show"), QStringLiteral("--patch"),
                                 QStringLiteral("--include-untracked")}
        + gitoptions::patch() + QStringList {stash.hash};
    const RunOptions capped {.maxOutputBytes = kPatchOutputCap};
    const GitResult result = co_await runner->git(repositoryPath, args, capped);
    if (!result.ok())
        throw GitError(result.message());
    co_return GitPatch {result.stdOut, result.truncated};
}

} // namespace corvane::stashes
