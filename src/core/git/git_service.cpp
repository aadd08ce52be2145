/*
 * Forwards the service's operations to the free functions of their families (snapshot, worktree,
 * discard, linestaging, branches, maintenance, history, blame, stashes, conflicts, creation),
 * handing most of them the shared runner first and moving the remaining arguments in. Apart from
 * the helper checkWithRunner, the methods are ordinary functions that return the callee's task
 * instead of being coroutines, so none of them suspends and nothing in them touches the service
 * once the task exists. The runner is created in the constructor and is the service's only state;
 * keepWorkingCopies, isNonFastForwardRejection and cloneTargetPath reach their functions without
 * it.
 */
#include "core/git/git_service.h"

#include "core/git/branches.h"
#include "core/git/creation.h"
#include "core/git/history.h"
#include "core/git/maintenance.h"
#include "core/git/snapshot.h"
#include "core/git/stashes.h"
#include "core/git/worktree.h"

namespace corvane {

// m_runner is set here and never reassigned, so runner(), sharedRunner() and the setters always
// reach the same live runner.
GitService::GitService()
    : m_runner(std::make_shared<GitRunner>())
{
}

namespace {
// The runner call must keep the runner alive while it is suspended.
QCoro::Task<GitResult> checkWithRunner(GitRunner::Ptr runner)
{
    // The frame of this coroutine holds its own copy of the pointer until the --version probes
    // finish.
    co_return co_await runner->checkGitInstallation();
}
} // namespace

QCoro::Task<GitResult> GitService::checkGitInstallation()
{
    // Calling m_runner->checkGitInstallation() directly would give a task tied only to the
    // runner's raw `this`; passing the pointer by value into checkWithRunner copies it into the
    // task, so destroying the service cannot destroy the runner mid-probe.
    return checkWithRunner(m_runner);
}

QCoro::Task<RepositorySnapshot> GitService::load(QString repositoryPath, QStringList extraGraphRevisions)
{
    // extraGraphRevisions goes to the single-task load; in the two-stage path only
    // loadSnapshotHistory receives them, together with the HistoryPlan.
    return snapshot::load(m_runner, std::move(repositoryPath), std::move(extraGraphRevisions));
}

QCoro::Task<snapshot::StateStage> GitService::loadSnapshotState(QString repositoryPath)
{
    // The state stage gets only the runner and the path: no graph revisions and no plan.
    return snapshot::loadState(m_runner, std::move(repositoryPath));
}

QCoro::Task<snapshot::SnapshotHistory> GitService::loadSnapshotHistory(
    QString repositoryPath, QStringList extraGraphRevisions, snapshot::HistoryPlan plan)
{
    return snapshot::loadHistory(m_runner, std::move(repositoryPath), std::move(extraGraphRevisions), std::move(plan));
}

QCoro::Task<GitResult> GitService::stageFile(QString r, QString path)
{
    // The path strings are moved out of this call's parameters into the worktree function; the
    // service keeps no copy of them.
    return worktree::stageFile(m_runner, std::move(r), std::move(path));
}
QCoro::Task<GitResult> GitService::unstageFile(QString r, QString path)
{
    return worktree::unstageFile(m_runner, std::move(r), std::move(path));
}
QCoro::Task<GitResult> GitService::stageAll(QString r)
{
    return worktree::stageAll(m_runner, std::move(r));
}
QCoro::Task<GitResult> GitService::unstageAll(QString r)
{
    return worktree::unstageAll(m_runner, std::move(r));
}
QCoro::Task<GitResult> GitService::commit(QString r, QString message, bool amend)
{
    return worktree::commit(m_runner, std::move(r), std::move(message), amend);
}
QCoro::Task<discard::Outcome> GitService::discardChanges(
    QString r, QList<GitChange> changes, discard::BackupPlace place)
{
    // The list of changes and the backup place are moved into the discard task along with the
    // runner.
    return discard::discardChanges(m_runner, std::move(r), std::move(changes), std::move(place));
}
QCoro::Task<GitResult> GitService::applyLines(QString r, linestaging::Selection selection)
{
    // The whole Selection is handed to linestaging::applySelection; this wrapper does not look at
    // which view or lines it names.
    return linestaging::applySelection(m_runner, std::move(r), std::move(selection));
}
QCoro::Task<discard::Outcome> GitService::keepWorkingCopies(QString r, QStringList paths, discard::BackupPlace place)
{
    // Unlike discardChanges, keepWorkingCopies is given no runner, so it cannot start git through
    // it.
    return discard::keepWorkingCopies(std::move(r), std::move(paths), std::move(place));
}
QCoro::Task<QString> GitService::lastCommitMessage(QString r)
{
    return worktree::lastCommitMessage(m_runner, std::move(r));
}
QCoro::Task<std::optional<bool>> GitService::headIsOnUpstream(QString r)
{
    // The optional is returned as produced, so an empty value stays distinct from false.
    return worktree::headIsOnUpstream(m_runner, std::move(r));
}
QCoro::Task<GitFileDiff> GitService::diffFile(QString r, GitChange change)
{
    return worktree::diffFile(m_runner, std::move(r), std::move(change));
}

QCoro::Task<GitResult> GitService::checkout(QString r, QString b)
{
    return branches::checkout(m_runner, std::move(r), std::move(b));
}
QCoro::Task<GitResult> GitService::createBranch(QString r, QString n)
{
    return branches::createBranch(m_runner, std::move(r), std::move(n));
}
QCoro::Task<GitResult> GitService::deleteBranch(QString r, QString n)
{
    return branches::deleteBranch(m_runner, std::move(r), std::move(n));
}
QCoro::Task<GitResult> GitService::branchHead(QString r, QString n)
{
    return branches::branchHead(m_runner, std::move(r), std::move(n));
}
QCoro::Task<GitResult> GitService::merge(QString r, QString b)
{
    return branches::merge(m_runner, std::move(r), std::move(b));
}
QCoro::Task<GitResult> GitService::abortMerge(QString r)
{
    return branches::abortMerge(m_runner, std::move(r));
}
QCoro::Task<GitResult> GitService::continueMerge(QString r)
{
    return branches::continueMerge(m_runner, std::move(r));
}
QCoro::Task<GitResult> GitService::continueRevert(QString r)
{
    return branches::continueRevert(m_runner, std::move(r));
}
QCoro::Task<GitResult> GitService::abortRevert(QString r)
{
    return branches::abortRevert(m_runner, std::move(r));
}
QCoro::Task<GitResult> GitService::continueCherryPick(QString r)
{
    return branches::continueCherryPick(m_runner, std::move(r));
}
QCoro::Task<GitResult> GitService::abortCherryPick(QString r)
{
    return branches::abortCherryPick(m_runner, std::move(r));
}
QCoro::Task<std::optional<bool>> GitService::hasCommitGraph(QString r)
{
    return maintenance::hasCommitGraph(m_runner, std::move(r));
}
QCoro::Task<GitResult> GitService::writeCommitGraph(QString r)
{
    return maintenance::writeCommitGraph(m_runner, std::move(r));
}
QCoro::Task<std::optional<bool>> GitService::isHugeWithoutManyFiles(QString r, qint64 indexLimitBytes)
{
    return maintenance::isHugeWithoutManyFiles(m_runner, std::move(r), indexLimitBytes);
}
QCoro::Task<GitResult> GitService::enableManyFiles(QString r)
{
    return maintenance::enableManyFiles(m_runner, std::move(r));
}
QCoro::Task<GitResult> GitService::pull(QString r, RemoteWatch watch)
{
    // The RemoteWatch is moved on, so its progress callback and cancellation handle belong to the
    // operation from here; a default-constructed watch carries neither.
    return branches::pull(m_runner, std::move(r), std::move(watch));
}
QCoro::Task<GitResult> GitService::fetch(QString r, RemoteWatch watch)
{
    return branches::fetch(m_runner, std::move(r), std::move(watch));
}
QCoro::Task<GitResult> GitService::push(QString r, RemoteWatch watch)
{
    return branches::push(m_runner, std::move(r), std::move(watch));
}
QCoro::Task<GitResult> GitService::forcePushWithLease(QString r, RemoteWatch watch)
{
    return branches::forcePushWithLease(m_runner, std::move(r), std::move(watch));
}
QCoro::Task<GitResult> GitService::createTag(QString r, QString n, QString m)
{
    return branches::createTag(m_runner, std::move(r), std::move(n), std::move(m));
}
QCoro::Task<GitResult> GitService::pushTag(QString r, QString remote, QString n)
{
    return branches::pushTag(m_runner, std::move(r), std::move(remote), std::move(n));
}
QCoro::Task<GitResult> GitService::renameBranch(QString r, QString from, QString to)
{
    return branches::renameBranch(m_runner, std::move(r), std::move(from), std::move(to));
}
QCoro::Task<GitResult> GitService::moveUpstream(QString r, QString b, QString remote, QString old, RemoteWatch w)
{
    // Arguments keep the declared order: branch, remote, old name, then the watch.
    return branches::moveUpstream(
        m_runner, std::move(r), std::move(b), std::move(remote), std::move(old), std::move(w));
}
QCoro::Task<GitResult> GitService::deleteRemoteBranch(QString r, QString remote, QString b, RemoteWatch w)
{
    return branches::deleteRemoteBranch(m_runner, std::move(r), std::move(remote), std::move(b), std::move(w));
}
QCoro::Task<GitResult> GitService::checkoutDetached(QString r, QString ref)
{
    return branches::checkoutDetached(m_runner, std::move(r), std::move(ref));
}
QCoro::Task<GitResult> GitService::deleteTag(QString r, QString n)
{
    return branches::deleteTag(m_runner, std::move(r), std::move(n));
}
QCoro::Task<GitResult> GitService::deleteRemoteTag(QString r, QString remote, QString n, RemoteWatch w)
{
    return branches::deleteRemoteTag(m_runner, std::move(r), std::move(remote), std::move(n), std::move(w));
}
QCoro::Task<std::optional<GitSshCheck>> GitService::checkSshRemote(QString r)
{
    return branches::checkSshRemote(m_runner, std::move(r));
}

bool GitService::isNonFastForwardRejection(const QString &pushError)
{
    // Static and synchronous: it only inspects the given text and needs no runner, so it also
    // works on a stored error message.
    return branches::isNonFastForwardRejection(pushError);
}

QCoro::Task<QList<GitCommit>> GitService::loadHistory(QString r, qint64 limit, qint64 skip)
{
    // limit and skip are forwarded as given; this wrapper applies no bounds to them.
    return history::loadHistory(m_runner, std::move(r), limit, skip);
}
QCoro::Task<QList<GitCommit>> GitService::searchHistory(
    QString r, history::HistoryFilter filter, qint64 limit, qint64 skip)
{
    return history::searchHistory(m_runner, std::move(r), std::move(filter), limit, skip);
}
QCoro::Task<QList<history::FileHistoryEntry>> GitService::loadFileHistory(
    QString r, QString path, qint64 limit, qint64 skip)
{
    return history::loadFileHistory(m_runner, std::move(r), std::move(path), limit, skip);
}
QCoro::Task<blame::BlameSource> GitService::blameSource(QString r, QString revision, QString path)
{
    // Blame lives in its own namespace, not in history; revision and path reach loadSource exactly
    // as passed.
    return blame::loadSource(m_runner, std::move(r), std::move(revision), std::move(path));
}
QCoro::Task<GitResult> GitService::streamBlame(
    QString r, QString commit, QString path, blame::RangesListener onRanges, std::shared_ptr<Cancellation> cancellation)
{
    // The ranges listener and the cancellation handle, empty by default, are moved into the blame
    // task.
    return blame::streamBlame(
        m_runner, std::move(r), std::move(commit), std::move(path), std::move(onRanges), std::move(cancellation));
}
QCoro::Task<GitCommitDetails> GitService::commitDetails(QString r, QString ref)
{
    return history::commitDetails(m_runner, std::move(r), std::move(ref));
}
QCoro::Task<QList<GitCommitFile>> GitService::commitFiles(QString r, GitCommitDetails d, int parentIndex)
{
    // The commit details are taken by value and moved, so the task holds its own copy; parentIndex
    // is passed through unchanged.
    return history::commitFiles(m_runner, std::move(r), std::move(d), parentIndex);
}
QCoro::Task<GitPatch> GitService::commitFileDiff(QString r, GitCommitDetails d, GitCommitFile f, int parentIndex)
{
    return history::commitFileDiff(m_runner, std::move(r), std::move(d), std::move(f), parentIndex);
}
QCoro::Task<GitResult> GitService::revertCommit(QString r, QString ref, std::optional<int> mainline)
{
    // mainline is copied through; an empty optional stays empty.
    return history::revertCommit(m_runner, std::move(r), std::move(ref), mainline);
}
QCoro::Task<GitResult> GitService::cherryPickCommit(QString r, QString ref, std::optional<int> mainline)
{
    return history::cherryPickCommit(m_runner, std::move(r), std::move(ref), mainline);
}
QCoro::Task<GitResult> GitService::rollbackToCommit(QString r, QString ref)
{
    return history::rollbackToCommit(m_runner, std::move(r), std::move(ref));
}

QCoro::Task<QList<GitStash>> GitService::loadStashes(QString r)
{
    return stashes::loadStashes(m_runner, std::move(r));
}
QCoro::Task<GitResult> GitService::saveStash(QString r, QString m, bool u)
{
    return stashes::saveStash(m_runner, std::move(r), std::move(m), u);
}
QCoro::Task<GitResult> GitService::applyStash(QString r, GitStash s)
{
    return stashes::applyStash(m_runner, std::move(r), std::move(s));
}
QCoro::Task<GitResult> GitService::popStash(QString r, GitStash s)
{
    return stashes::popStash(m_runner, std::move(r), std::move(s));
}
QCoro::Task<GitResult> GitService::dropStash(QString r, GitStash s)
{
    return stashes::dropStash(m_runner, std::move(r), std::move(s));
}
QCoro::Task<GitPatch> GitService::stashDiff(QString r, GitStash s)
{
    return stashes::stashDiff(m_runner, std::move(r), std::move(s));
}

QCoro::Task<conflicts::ConflictFile> GitService::loadConflict(QString r, QString path)
{
    // resolveConflict takes back the ConflictFile that loadConflict produced, with the optional
    // result bytes and mode moved in beside it.
    return conflicts::loadConflict(m_runner, std::move(r), std::move(path));
}
QCoro::Task<GitResult> GitService::resolveConflict(
    QString r, conflicts::ConflictFile file, std::optional<QByteArray> bytes, std::optional<QString> mode)
{
    return conflicts::resolveConflict(m_runner, std::move(r), std::move(file), std::move(bytes), std::move(mode));
}

QCoro::Task<InitRepositoryOutcome> GitService::initRepository(QString r, QString b, StarterFiles f, bool c)
{
    // The variant is forwarded unchanged, so the caller tells a plain GitResult from a
    // GitInitResult by the alternative it holds.
    return creation::initRepository(m_runner, std::move(r), std::move(b), std::move(f), c);
}
QCoro::Task<GitResult> GitService::clone(QString url, QString parent, RemoteWatch watch)
{
    return creation::clone(m_runner, std::move(url), std::move(parent), std::move(watch));
}
QString GitService::cloneTargetPath(const QString &url, const QString &parent)
{
    // Static and synchronous: the path is computed from the two strings alone, without the runner.
    return creation::cloneTargetPath(url, parent);
}
QCoro::Task<GitIdentity> GitService::globalIdentity()
{
    // Only the runner is passed; no repository path is involved.
    return creation::globalIdentity(m_runner);
}
QCoro::Task<GitResult> GitService::configureGlobalIdentity(QString n, QString e)
{
    return creation::configureGlobalIdentity(m_runner, std::move(n), std::move(e));
}

} // namespace corvane
