/*
 * Saving, applying, popping and dropping a stash each answer with a refusal GitResult reading "not
 * implemented" and run no git command. Loading the stash list and a stash's diff throw a GitError
 * with that text instead, and parseStashList returns an empty list for any input.
 */
#include "git/stashes.h"

// Not implemented yet.
namespace corvane::stashes {
QCoro::Task<QList<GitStash>> loadStashes(GitRunner::Ptr runner, QString repositoryPath)
{
    throw GitError(QStringLiteral("not implemented")); co_return {};
}

QCoro::Task<GitResult> saveStash(GitRunner::Ptr runner, QString repositoryPath, QString message, bool includeUntracked)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> applyStash(GitRunner::Ptr runner, QString repositoryPath, GitStash stash)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> popStash(GitRunner::Ptr runner, QString repositoryPath, GitStash stash)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> dropStash(GitRunner::Ptr runner, QString repositoryPath, GitStash stash)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitPatch> stashDiff(GitRunner::Ptr runner, QString repositoryPath, GitStash stash)
{
    throw GitError(QStringLiteral("not implemented")); co_return {};
}

QList<GitStash> parseStashList(const QString &output)
{
    return {};
}

}  // namespace corvane::stashes
