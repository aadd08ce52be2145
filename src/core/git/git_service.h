#pragma once

#include "core/git/blame.h"
#include "core/git/conflicts.h"
#include "core/git/discard.h"
#include "core/git/git_result.h"
#include "core/git/git_runner.h"
#include "core/git/history.h"
#include "core/git/line_staging.h"
#include "core/git/maintenance.h"
#include "core/git/records.h"
#include "core/git/snapshot.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>

namespace corvane {

using InitRepositoryOutcome = std::variant<GitResult, GitInitResult>;

// The only object that runs git. Each operation family lives in its own
// file (snapshot, worktree, branches, history, stashes, creation,
// conflicts); the service keeps the runner and hands it to them.
//
// Every coroutine takes its arguments by value and keeps the runner alive
// on its own, so the service may be destroyed while operations run.
class GitService {
public:
    GitService();

    // Settings of the runner (tests shorten the limits, set PATH or HOME).
    GitRunner &runner() { return *m_runner; }
    const GitRunner &runner() const { return *m_runner; }
    GitRunner::Ptr sharedRunner() const { return m_runner; }

    void setEnvironment(QMap<QString, QString> environment) { m_runner->environment = std::move(environment); }
    void setCommandTimeout(std::chrono::milliseconds limit) { m_runner->commandTimeout = limit; }
    void setSshCheckTimeout(std::chrono::milliseconds limit) { m_runner->sshCheckTimeout = limit; }
    std::optional<QString> resolvedGitPath() const { return m_runner->resolvedGitPath; }

    // --- runner -----------------------------------------------------------
    QCoro::Task<GitResult> checkGitInstallation();
    static QString redactCredentials(const QString &text) { return corvane::redactCredentials(text); }

    // --- snapshot ---------------------------------------------------------
    // Raises GitError for a missing folder, a folder outside a work tree, or
    // a failing branch/status listing.
    QCoro::Task<RepositorySnapshot> load(QString repositoryPath, QStringList extraGraphRevisions = {});
    // The same in two stages (see core/git/snapshot.h): first everything but
    // the history, which then follows on its own.
    QCoro::Task<snapshot::StateStage> loadSnapshotState(QString repositoryPath);
    QCoro::Task<snapshot::SnapshotHistory> loadSnapshotHistory(
        QString repositoryPath, QStringList extraGraphRevisions, snapshot::HistoryPlan plan);

    // --- what makes git itself faster (see core/git/maintenance.h) ---------
    QCoro::Task<std::optional<bool>> hasCommitGraph(QString repositoryPath);
    QCoro::Task<GitResult> writeCommitGraph(QString repositoryPath);
    QCoro::Task<std::optional<bool>> isHugeWithoutManyFiles(
        QString repositoryPath, qint64 indexLimitBytes = maintenance::hugeIndexBytes);
    QCoro::Task<GitResult> enableManyFiles(QString repositoryPath);

    // --- working tree and index --------------------------------------------
    QCoro::Task<GitResult> stageFile(QString repositoryPath, QString path);
    QCoro::Task<GitResult> unstageFile(QString repositoryPath, QString path);
    QCoro::Task<GitResult> stageAll(QString repositoryPath);
    QCoro::Task<GitResult> unstageAll(QString repositoryPath);
    // The message reaches git through a file; `amend` replaces the last commit.
    QCoro::Task<GitResult> commit(QString repositoryPath, QString message, bool amend = false);
    QCoro::Task<QString> lastCommitMessage(QString repositoryPath); // raises
    // HEAD is already on the upstream branch (nothing: no upstream).
    QCoro::Task<std::optional<bool>> headIsOnUpstream(QString repositoryPath);
    QCoro::Task<GitFileDiff> diffFile(QString repositoryPath, GitChange change); // raises
    // Throws `changes` away, keeping what goes in the trash or `place`
    // first (see core/git/discard.h).
    QCoro::Task<discard::Outcome> discardChanges(
        QString repositoryPath, QList<GitChange> changes, discard::BackupPlace place);
    // Stages, unstages or discards the chosen lines of one view of a file
    // (see core/git/line_staging.h).
    QCoro::Task<GitResult> applyLines(QString repositoryPath, linestaging::Selection selection);
    // Keeps a copy of the working files at `paths` the way a discard does.
    QCoro::Task<discard::Outcome> keepWorkingCopies(
        QString repositoryPath, QStringList paths, discard::BackupPlace place);

    // --- branches, remotes, tags -------------------------------------------
    QCoro::Task<GitResult> checkout(QString repositoryPath, QString branch);
    QCoro::Task<GitResult> createBranch(QString repositoryPath, QString name);
    QCoro::Task<GitResult> deleteBranch(QString repositoryPath, QString name);
    QCoro::Task<GitResult> branchHead(QString repositoryPath, QString name);
    QCoro::Task<GitResult> merge(QString repositoryPath, QString branch);
    QCoro::Task<GitResult> abortMerge(QString repositoryPath);
    QCoro::Task<GitResult> continueMerge(QString repositoryPath);
    QCoro::Task<GitResult> continueRevert(QString repositoryPath);
    QCoro::Task<GitResult> abortRevert(QString repositoryPath);
    QCoro::Task<GitResult> continueCherryPick(QString repositoryPath);
    QCoro::Task<GitResult> abortCherryPick(QString repositoryPath);
    // The commands that talk to a remote report git's progress to `watch`,
    // which may also stop them (the result then says `cancelled`; git
    // leaves the refs as they were or updates each one whole).
    QCoro::Task<GitResult> pull(QString repositoryPath, RemoteWatch watch = {});
    QCoro::Task<GitResult> fetch(QString repositoryPath, RemoteWatch watch = {});
    QCoro::Task<GitResult> push(QString repositoryPath, RemoteWatch watch = {});
    QCoro::Task<GitResult> forcePushWithLease(QString repositoryPath, RemoteWatch watch = {});
    QCoro::Task<GitResult> createTag(QString repositoryPath, QString name, QString message);
    QCoro::Task<GitResult> pushTag(QString repositoryPath, QString remote, QString name);
    QCoro::Task<GitResult> renameBranch(QString repositoryPath, QString from, QString to);
    QCoro::Task<GitResult> moveUpstream(
        QString repositoryPath, QString branch, QString remote, QString oldName, RemoteWatch watch = {});
    QCoro::Task<GitResult> deleteRemoteBranch(
        QString repositoryPath, QString remote, QString branch, RemoteWatch watch = {});
    QCoro::Task<GitResult> checkoutDetached(QString repositoryPath, QString reference);
    QCoro::Task<GitResult> deleteTag(QString repositoryPath, QString name);
    QCoro::Task<GitResult> deleteRemoteTag(
        QString repositoryPath, QString remote, QString name, RemoteWatch watch = {});
    QCoro::Task<std::optional<GitSshCheck>> checkSshRemote(QString repositoryPath);
    // A push refused because the remote branch has commits this clone lacks
    // (whatever language git speaks); a guarded force push can then help.
    static bool isNonFastForwardRejection(const QString &pushError);

    // --- history -----------------------------------------------------------
    QCoro::Task<QList<GitCommit>> loadHistory(QString repositoryPath, qint64 limit, qint64 skip); // raises
    QCoro::Task<QList<GitCommit>> searchHistory(
        QString repositoryPath, history::HistoryFilter filter, qint64 limit, qint64 skip); // raises
    QCoro::Task<QList<history::FileHistoryEntry>> loadFileHistory(
        QString repositoryPath, QString path, qint64 limit, qint64 skip); // raises
    QCoro::Task<blame::BlameSource> blameSource(QString repositoryPath, QString revision, QString path); // raises
    QCoro::Task<GitResult> streamBlame(QString repositoryPath, QString commit, QString path,
        blame::RangesListener onRanges, std::shared_ptr<Cancellation> cancellation = {});
    QCoro::Task<GitCommitDetails> commitDetails(QString repositoryPath, QString reference); // raises
    QCoro::Task<QList<GitCommitFile>> commitFiles(QString repositoryPath, GitCommitDetails details,
        int parentIndex); // raises
    QCoro::Task<GitPatch> commitFileDiff(QString repositoryPath, GitCommitDetails details, GitCommitFile file,
        int parentIndex); // raises
    QCoro::Task<GitResult> revertCommit(QString repositoryPath, QString reference, std::optional<int> mainline);
    QCoro::Task<GitResult> cherryPickCommit(QString repositoryPath, QString reference, std::optional<int> mainline);
    QCoro::Task<GitResult> rollbackToCommit(QString repositoryPath, QString reference);

    // --- stashes -----------------------------------------------------------
    QCoro::Task<QList<GitStash>> loadStashes(QString repositoryPath); // raises
    QCoro::Task<GitResult> saveStash(QString repositoryPath, QString message, bool includeUntracked);
    QCoro::Task<GitResult> applyStash(QString repositoryPath, GitStash stash);
    QCoro::Task<GitResult> popStash(QString repositoryPath, GitStash stash);
    QCoro::Task<GitResult> dropStash(QString repositoryPath, GitStash stash);
    QCoro::Task<GitPatch> stashDiff(QString repositoryPath, GitStash stash); // raises

    // --- conflicts -----------------------------------------------------------
    // One conflicted file's versions (raises conflicts::ConflictException or
    // conflicts::FileSystemError), and writing and staging its result; see
    // core/git/conflicts.h.
    QCoro::Task<conflicts::ConflictFile> loadConflict(QString repositoryPath, QString path);
    QCoro::Task<GitResult> resolveConflict(QString repositoryPath, conflicts::ConflictFile loadedFile,
        std::optional<QByteArray> resultBytes, std::optional<QString> mode);

    // --- repository creation -----------------------------------------------
    QCoro::Task<InitRepositoryOutcome> initRepository(
        QString repositoryPath, QString initialBranch, StarterFiles files, bool createInitialCommit);
    // A clone stopped through `watch` leaves nothing behind: the target
    // folder goes when the clone created it, else only what it put there.
    QCoro::Task<GitResult> clone(QString url, QString parentFolder, RemoteWatch watch = {});
    static QString cloneTargetPath(const QString &url, const QString &parentFolder);
    QCoro::Task<GitIdentity> globalIdentity(); // raises
    QCoro::Task<GitResult> configureGlobalIdentity(QString name, QString email);

private:
    GitRunner::Ptr m_runner;
};

} // namespace corvane
