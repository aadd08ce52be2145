/*
 * Repository creation and global identity. The calls that return GitResult complete with a "not
 * implemented" refusal, while initRepository and globalIdentity throw GitError inside the
 * coroutine, so the error reaches the caller when the task is awaited.
 */
#include "git/creation.h"

// Not implemented yet.
namespace corvane::creation {
QCoro::Task<InitRepositoryOutcome> initRepository(GitRunner::Ptr runner, QString repositoryPath, QString initialBranch, StarterFiles files, bool createInitialCommit)
{
    // The trailing co_return only makes this body a coroutine; it is never reached.
    throw GitError(QStringLiteral("not implemented")); co_return {};
}

QCoro::Task<GitResult> clone(GitRunner::Ptr runner, QString url, QString parentFolder)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

// Empty path for any url and folder.
QString cloneTargetPath(const QString &url, const QString &parentFolder)
{
    return {};
}

QCoro::Task<GitIdentity> globalIdentity(GitRunner::Ptr runner)
{
    throw GitError(QStringLiteral("not implemented")); co_return {};
}

QCoro::Task<GitResult> configureGlobalIdentity(GitRunner::Ptr runner, QString name, QString email)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

}  // namespace corvane::creation
