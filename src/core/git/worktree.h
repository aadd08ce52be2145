#pragma once

#include "core/git/git_runner.h"
#include "core/git/records.h"

#include <qcorotask.h>

#include <optional>

namespace corvane::worktree {

QCoro::Task<GitResult> stageFile(GitRunner::Ptr runner, QString repositoryPath, QString path);
QCoro::Task<GitResult> unstageFile(GitRunner::Ptr runner, QString repositoryPath, QString path);
QCoro::Task<GitResult> stageAll(GitRunner::Ptr runner, QString repositoryPath);
QCoro::Task<GitResult> unstageAll(GitRunner::Ptr runner, QString repositoryPath);
// `commit -F <file>` (with --amend: replaces the last commit). The message
// goes to git as written; git's own clean-up rules then apply.
QCoro::Task<GitResult> commit(GitRunner::Ptr runner, QString repositoryPath, QString message, bool amend = false);
// The whole message of HEAD. Throws GitError without a commit.
QCoro::Task<QString> lastCommitMessage(GitRunner::Ptr runner, QString repositoryPath);
// Whether HEAD is already contained in the branch's upstream; nothing when
// there is no upstream or git cannot tell.
QCoro::Task<std::optional<bool>> headIsOnUpstream(GitRunner::Ptr runner, QString repositoryPath);
QCoro::Task<GitFileDiff> diffFile(GitRunner::Ptr runner, QString repositoryPath, GitChange change);

// rev-parse --verify HEAD succeeds.
QCoro::Task<bool> hasHead(GitRunner::Ptr runner, QString repositoryPath);

// A "new file" diff of an untracked path, or one of the notices (moved,
// symbolic link, too large, binary). Throws GitError on other I/O failures.
QString untrackedFileDiff(const QString &repositoryPath, const QString &path);

} // namespace corvane::worktree
