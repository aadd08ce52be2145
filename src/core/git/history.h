#pragma once

#include "core/git/git_runner.h"
#include "core/git/records.h"

#include <qcorotask.h>

#include <optional>

namespace corvane::history {

// What the history is narrowed to. An empty text means the whole history.
struct HistoryFilter {
    enum class Kind { Message, Author, Hash, Path };
    Kind kind = Kind::Message;
    QString text;
    // The message or author text is a regular expression, not plain text.
    bool pattern = false;
    // Every branch (local and remote) and tag is searched, not only the
    // commits of HEAD: the way to find a fix made elsewhere.
    bool allBranches = false;
    bool operator==(const HistoryFilter &) const = default;
};

// One commit of a file's history with the file as that commit changed it
// (its name there may differ: the history follows renames).
struct FileHistoryEntry {
    GitCommit commit;
    GitCommitFile file;
    bool operator==(const FileHistoryEntry &) const = default;
};

QCoro::Task<QList<GitCommit>> loadHistory(GitRunner::Ptr runner, QString repositoryPath, qint64 limit, qint64 skip);
// A page of the history narrowed by `filter` (raises with a user-facing text).
QCoro::Task<QList<GitCommit>> searchHistory(
    GitRunner::Ptr runner, QString repositoryPath, HistoryFilter filter, qint64 limit, qint64 skip);
// A page of the commits that changed `path`, following its renames.
QCoro::Task<QList<FileHistoryEntry>> loadFileHistory(
    GitRunner::Ptr runner, QString repositoryPath, QString path, qint64 limit, qint64 skip);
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
// The same page narrowed by `filter`. Every typed text ends up inside an
// "--option=" argument, after "--" or checked to be hex digits, so none is
// read as an option. Nothing for a hash text that is not 4 to 40 hex digits.
std::optional<QStringList> searchPageArguments(qint64 limit, qint64 skip, const HistoryFilter &filter);
// A page of a file's history, renames followed, with what each commit did
// to the file (`-z --name-status`).
QStringList fileHistoryPageArguments(qint64 limit, qint64 skip, const QString &path);

// Pure parsers.
QList<GitCommit> parseHistory(const QString &output);
QList<FileHistoryEntry> parseFileHistory(const QString &output);
GitCommitDetails parseCommitDetails(const QString &fullHash, const QString &output);
QList<GitCommitFile> parseNameStatus(const QString &output);
// true when ignored path `ignored` and tracked path `path` would collide.
bool pathsCollide(QString ignored, QString path, bool ignoreCase);
// The first of `ignored` (in order) that collides with any of `paths`.
std::optional<QString> firstCollision(const QStringList &ignored, const QStringList &paths, bool ignoreCase);

} // namespace corvane::history
