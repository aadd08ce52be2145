#pragma once

#include "core/git/git_runner.h"
#include "core/git/records.h"

#include <qcorotask.h>

#include <optional>

namespace corvane::history {

QCoro::Task<QList<GitCommit>> loadHistory(GitRunner::Ptr runner, QString repositoryPath, qint64 limit, qint64 skip);
QCoro::Task<GitCommitDetails> commitDetails(GitRunner::Ptr runner, QString repositoryPath, QString reference);
QCoro::Task<QList<GitCommitFile>> commitFiles(
    GitRunner::Ptr runner, QString repositoryPath, GitCommitDetails details, int parentIndex);
QCoro::Task<GitPatch> commitFileDiff(
    GitRunner::Ptr runner, QString repositoryPath, GitCommitDetails details, GitCommitFile file, int parentIndex);
QCoro::Task<GitResult> revertCommit(
    GitRunner::Ptr runner, QString repositoryPath, QString reference, std::optional<int> mainline);
// Applies the changes of `reference` on top of the current branch as a new
// commit; a conflict leaves the cherry-pick in progress.
QCoro::Task<GitResult> cherryPickCommit(
    GitRunner::Ptr runner, QString repositoryPath, QString reference, std::optional<int> mainline);
QCoro::Task<GitResult> rollbackToCommit(GitRunner::Ptr runner, QString repositoryPath, QString reference);

// Shared safety checks, also used by stashes and creation.
QCoro::Task<QString> commitHash(GitRunner::Ptr runner, QString repositoryPath, QString reference); // raises
// Nothing: the operation may go on.
QCoro::Task<std::optional<GitResult>> operationGuard(GitRunner::Ptr runner, QString repositoryPath, bool clean);
QCoro::Task<std::optional<GitResult>> protectIgnored(GitRunner::Ptr runner, QString repositoryPath, QStringList paths);
// Exit code 1 with the Russian text of `key` (the key itself when unknown).
GitResult operationFailure(const QString &key);

// The arguments of one history page: `limit` commits (1..500) after the
// first `skip` of HEAD's history in topological order.
QStringList historyPageArguments(qint64 limit, qint64 skip);

// Pure parsers.
QList<GitCommit> parseHistory(const QString &output);
GitCommitDetails parseCommitDetails(const QString &fullHash, const QString &output);
QList<GitCommitFile> parseNameStatus(const QString &output);
// true when ignored path `ignored` and tracked path `path` would collide.
bool pathsCollide(QString ignored, QString path, bool ignoreCase);
// The first of `ignored` (in order) that collides with any of `paths`.
std::optional<QString> firstCollision(const QStringList &ignored, const QStringList &paths, bool ignoreCase);

} // namespace corvane::history
