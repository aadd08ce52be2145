#pragma once

#include "core/git/git_runner.h"

#include <qcorotask.h>

#include <optional>

namespace corvane::maintenance {

// Whether the repository's object store has a commit-graph, as one file or
// as a chain of split files. Without one, git walks every commit object to
// sort a history topologically, which on a long history dominates the
// load. The paths come from git itself (`rev-parse --git-path`), so a
// linked worktree asks about the common object store and a relocated
// object folder is honoured. Nothing when git cannot answer.
QCoro::Task<std::optional<bool>> hasCommitGraph(GitRunner::Ptr runner, QString repositoryPath);

// Writes the commit-graph for every reachable commit. It only adds a file
// beside the objects that git keeps up to date from then on.
QCoro::Task<GitResult> writeCommitGraph(GitRunner::Ptr runner, QString repositoryPath);

// An index file this large marks a repository as huge. A version-2 index
// spends a little over 60 bytes plus the path on every tracked file, so
// 32 MiB is a hundred thousand files or more even with long paths: the size
// at which git's many-files defaults start to pay off. The index is a better
// measure than the status of one load, which only lists what changed.
inline constexpr qint64 hugeIndexBytes = qint64(32) * 1024 * 1024;

// Whether the repository is huge (its index file is at least
// `indexLimitBytes` long) and `feature.manyFiles` is not switched on for it,
// whether unset or set to false. Nothing when git cannot answer, for
// instance outside a repository or with a setting git cannot read as a
// boolean.
QCoro::Task<std::optional<bool>> isHugeWithoutManyFiles(
    GitRunner::Ptr runner, QString repositoryPath, qint64 indexLimitBytes = hugeIndexBytes);

// Turns `feature.manyFiles` on in the repository's own configuration: git
// then writes the compact index version 4 and keeps the untracked cache.
// Nothing else in the repository changes; the user's global configuration
// is left alone.
QCoro::Task<GitResult> enableManyFiles(GitRunner::Ptr runner, QString repositoryPath);

} // namespace corvane::maintenance
