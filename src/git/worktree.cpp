/*
 * Staging, unstaging and commit calls each answer with a refusal GitResult reading "not
 * implemented", without running git. diffFile throws a GitError with the same text, hasHead
 * answers false for any path, and untrackedFileDiff returns an empty string. Callers therefore see
 * each operation refused or failed, never a change to the repository.
 */
#include "git/worktree.h"

// Not implemented yet.
namespace corvane::worktree {
QCoro::Task<GitResult> stageFile(GitRunner::Ptr runner, QString repositoryPath, QString path)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> unstageFile(GitRunner::Ptr runner, QString repositoryPath, QString path)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> stageAll(GitRunner::Ptr runner, QString repositoryPath)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> unstageAll(GitRunner::Ptr runner, QString repositoryPath)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> commit(GitRunner::Ptr runner, QString repositoryPath, QString message)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitFileDiff> diffFile(GitRunner::Ptr runner, QString repositoryPath, GitChange change)
{
    throw GitError(QStringLiteral("not implemented")); co_return {};
}

QCoro::Task<bool> hasHead(GitRunner::Ptr runner, QString repositoryPath)
{
    co_return false;
}

QString untrackedFileDiff(const QString &repositoryPath, const QString &path)
{
    return {};
}

}  // namespace corvane::worktree
