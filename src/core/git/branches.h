#pragma once

#include "core/git/git_runner.h"
#include "core/git/records.h"

#include <qcorotask.h>

#include <optional>

namespace corvane::branches {

QCoro::Task<GitResult> checkout(GitRunner::Ptr runner, QString repositoryPath, QString branch);
QCoro::Task<GitResult> createBranch(GitRunner::Ptr runner, QString repositoryPath, QString name);
QCoro::Task<GitResult> deleteBranch(GitRunner::Ptr runner, QString repositoryPath, QString name);
QCoro::Task<GitResult> branchHead(GitRunner::Ptr runner, QString repositoryPath, QString name);
QCoro::Task<GitResult> merge(GitRunner::Ptr runner, QString repositoryPath, QString branch);
QCoro::Task<GitResult> abortMerge(GitRunner::Ptr runner, QString repositoryPath);
QCoro::Task<GitResult> continueMerge(GitRunner::Ptr runner, QString repositoryPath);
QCoro::Task<GitResult> continueRevert(GitRunner::Ptr runner, QString repositoryPath);
QCoro::Task<GitResult> abortRevert(GitRunner::Ptr runner, QString repositoryPath);
QCoro::Task<GitResult> continueCherryPick(GitRunner::Ptr runner, QString repositoryPath);
QCoro::Task<GitResult> abortCherryPick(GitRunner::Ptr runner, QString repositoryPath);
QCoro::Task<GitResult> pull(GitRunner::Ptr runner, QString repositoryPath, RemoteWatch watch = {});
QCoro::Task<GitResult> fetch(GitRunner::Ptr runner, QString repositoryPath, RemoteWatch watch = {});
QCoro::Task<GitResult> push(GitRunner::Ptr runner, QString repositoryPath, RemoteWatch watch = {});
QCoro::Task<GitResult> forcePushWithLease(GitRunner::Ptr runner, QString repositoryPath, RemoteWatch watch = {});
QCoro::Task<GitResult> createTag(GitRunner::Ptr runner, QString repositoryPath, QString name, QString message);
QCoro::Task<GitResult> pushTag(GitRunner::Ptr runner, QString repositoryPath, QString remote, QString name);
QCoro::Task<std::optional<GitSshCheck>> checkSshRemote(GitRunner::Ptr runner, QString repositoryPath);

// Renames local branch `from` to `to` (git judges the new name first).
QCoro::Task<GitResult> renameBranch(GitRunner::Ptr runner, QString repositoryPath, QString from, QString to);
// Publishes local `branch` on `remote` as its upstream and then removes the
// remote branch `oldName` there: a renamed branch's upstream follows it.
QCoro::Task<GitResult> moveUpstream(GitRunner::Ptr runner, QString repositoryPath, QString branch, QString remote,
    QString oldName, RemoteWatch watch = {});
// Removes branch `branch` (its name on the remote) from `remote`.
QCoro::Task<GitResult> deleteRemoteBranch(
    GitRunner::Ptr runner, QString repositoryPath, QString remote, QString branch, RemoteWatch watch = {});
// Leaves every branch for `reference` (a tag's full ref or a commit hash):
// HEAD is detached there.
QCoro::Task<GitResult> checkoutDetached(GitRunner::Ptr runner, QString repositoryPath, QString reference);
QCoro::Task<GitResult> deleteTag(GitRunner::Ptr runner, QString repositoryPath, QString name);
QCoro::Task<GitResult> deleteRemoteTag(
    GitRunner::Ptr runner, QString repositoryPath, QString remote, QString name, RemoteWatch watch = {});

// Whether a failed push's error text says the remote branch has commits
// this clone lacks, so that only a forced push could replace it. Decided on
// git's summary line for the refused ref, " ! [rejected] main -> main
// (fetch first)" or "(non-fast-forward)": git never translates those
// markers, while its explanations change with the user's language.
bool isNonFastForwardRejection(const QString &pushError);

// Host of an ssh://, git+ssh:// or short user@host:path address; nothing
// for HTTP(S), file URLs, local and Windows paths.
std::optional<QString> sshHost(const QString &url);

} // namespace corvane::branches
