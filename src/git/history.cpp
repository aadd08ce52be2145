/*
 * History, commit inspection, revert and rollback, plus the parsers of git output. The coroutines
 * that return data throw GitError when awaited, while revertCommit and rollbackToCommit complete
 * with a refusal. The two guards complete with no result, the parsers return empty values, and
 * pathsCollide reports false.
 */
#include "git/history.h"

// Not implemented yet.
namespace corvane::history {
QCoro::Task<QList<GitCommit>> loadHistory(GitRunner::Ptr runner, QString repositoryPath, qint64 limit, qint64 skip)
{
    // The throw ends the coroutine, so co_await on the task rethrows GitError; the co_return after
    // it is unreachable.
    throw GitError(QStringLiteral("not implemented")); co_return {};
}

QCoro::Task<GitCommitDetails> commitDetails(GitRunner::Ptr runner, QString repositoryPath, QString reference)
{
    throw GitError(QStringLiteral("not implemented")); co_return {};
}

QCoro::Task<QList<GitCommitFile>> commitFiles(GitRunner::Ptr runner, QString repositoryPath, GitCommitDetails details, int parentIndex)
{
    throw GitError(QStringLiteral("not implemented")); co_return {};
}

QCoro::Task<GitPatch> commitFileDiff(GitRunner::Ptr runner, QString repositoryPath, GitCommitDetails details, GitCommitFile file, int parentIndex)
{
    throw GitError(QStringLiteral("not implemented")); co_return {};
}

QCoro::Task<GitResult> revertCommit(GitRunner::Ptr runner, QString repositoryPath, QString reference, std::optional<int> mainline)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<GitResult> rollbackToCommit(GitRunner::Ptr runner, QString repositoryPath, QString reference)
{
    co_return GitResult::refusal(QStringLiteral("not implemented"));
}

QCoro::Task<QString> commitHash(GitRunner::Ptr runner, QString repositoryPath, QString reference)
{
    throw GitError(QStringLiteral("not implemented")); co_return {};
}

// Completes with no GitResult for any repository, whether clean is true or false.
QCoro::Task<std::optional<GitResult>> operationGuard(GitRunner::Ptr runner, QString repositoryPath, bool clean)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<GitResult>> protectIgnored(GitRunner::Ptr runner, QString repositoryPath, QStringList paths)
{
    co_return std::nullopt;
}

// Wraps the key unchanged as a refusal: operationFailure("x") refuses with "x".
GitResult operationFailure(const QString &key)
{
    return GitResult::refusal(key);
}

// Empty list for any output, including non-empty git text.
QList<GitCommit> parseHistory(const QString &output)
{
    return {};
}

GitCommitDetails parseCommitDetails(const QString &fullHash, const QString &output)
{
    return {};
}

QList<GitCommitFile> parseNameStatus(const QString &output)
{
    return {};
}

// False for every pair of paths, whether ignoreCase is true or false.
bool pathsCollide(QString ignored, QString path, bool ignoreCase)
{
    return false;
}

}  // namespace corvane::history
