/*
 * Branch, merge, revert, remote and tag operations, each a coroutine taking a runner and a
 * repository path. Each coroutine here completes at once with GitResult::refusal carrying the text
 * "not implemented", and none of them uses its runner, path or names.
 */
#include "git/branches.h"

// Not implemented yet.
namespace corvane::branches {
// The refusal is returned as a value, not thrown, so an awaiting caller gets a GitResult it can
// inspect, unlike the throwing coroutines in creation and history.
QCoro::Task<GitResult> checkout(GitRunner::Ptr runner, QString repositoryPath, QString branch)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> createBranch(GitRunner::Ptr runner, QString repositoryPath, QString name)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> deleteBranch(GitRunner::Ptr runner, QString repositoryPath, QString name)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> branchHead(GitRunner::Ptr runner, QString repositoryPath, QString name)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> merge(GitRunner::Ptr runner, QString repositoryPath, QString branch)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> abortMerge(GitRunner::Ptr runner, QString repositoryPath)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> continueMerge(GitRunner::Ptr runner, QString repositoryPath)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> continueRevert(GitRunner::Ptr runner, QString repositoryPath)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> abortRevert(GitRunner::Ptr runner, QString repositoryPath)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> pull(GitRunner::Ptr runner, QString repositoryPath)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> fetch(GitRunner::Ptr runner, QString repositoryPath)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> push(GitRunner::Ptr runner, QString repositoryPath)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> forcePushWithLease(GitRunner::Ptr runner, QString repositoryPath)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> createTag(GitRunner::Ptr runner, QString repositoryPath, QString name, QString message)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> pushTag(GitRunner::Ptr runner, QString repositoryPath, QString remote, QString name)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

// Completes with no value for any repository, so callers get no check result rather than a
// refusal.
QCoro::Task<std::optional<GitSshCheck>> checkSshRemote(GitRunner::Ptr runner, QString repositoryPath)
{
    co_return std::nullopt;
}

// None for every url, whatever its form.
std::optional<QString> sshHost(const QString &url)
{
    return std::nullopt;
}

}  // namespace corvane::branches
