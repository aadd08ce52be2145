/*
 * Declares the stash operations, each a coroutine run through a GitRunner, plus the parser of the
 * NUL-separated stash listing. The operations pick an entry by its commit hash and look up its
 * current selector, since selectors shift with every push or drop.
 */
#pragma once

#include "core/git/git_runner.h"
#include "core/git/records.h"

#include <qcorotask.h>

namespace corvane::stashes {

QCoro::Task<QList<GitStash>> loadStashes(GitRunner::Ptr runner, QString repositoryPath);
QCoro::Task<GitResult> saveStash(GitRunner::Ptr runner, QString repositoryPath, QString message, bool includeUntracked);
QCoro::Task<GitResult> applyStash(GitRunner::Ptr runner, QString repositoryPath, GitStash stash);
QCoro::Task<GitResult> popStash(GitRunner::Ptr runner, QString repositoryPath, GitStash stash);
QCoro::Task<GitResult> dropStash(GitRunner::Ptr runner, QString repositoryPath, GitStash stash);
QCoro::Task<GitPatch> stashDiff(GitRunner::Ptr runner, QString repositoryPath, GitStash stash);

QList<GitStash> parseStashList(const QString &output);

} // namespace corvane::stashes
