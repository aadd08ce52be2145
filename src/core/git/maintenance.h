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

} // namespace corvane::maintenance
