#pragma once

#include <QString>

namespace corvane::bench {

// How files and changes are laid out in the generated tree.
enum class TreeLayout {
    // 100 files to a folder under src/; every n-th file modified, in path
    // order; untracked files together under scratch/, 100 to a new folder.
    Even,
    // Longer paths two folders deep (lib/areaNN/module_NNNN/), some with
    // non-ASCII names; modified files picked in scattered order, so folders
    // carry uneven numbers of them; untracked files in a new folder inside
    // each module, interleaved with the modified ones in path order.
    Scattered,
};

// What the generated repository holds. The defaults stand for a large
// product repository with a busy working tree.
struct RepositoryShape {
    int trackedFiles = 20000;
    int modifiedFiles = 2000; // tracked files changed in the working tree
    int untrackedFiles = 1000;
    int commits = 300; // on main, merges included
    int mergeEvery = 12; // a side branch of two commits merged back this often
    TreeLayout layout = TreeLayout::Even;
};

// 85,716 commits on main plus two on each of the 7,143 merged side branches:
// 100,002 commits in HEAD's history, over a small tree of 2,000 files (the
// long-history benchmarks never read the tree, and a small one checks out
// quickly).
inline RepositoryShape longHistoryShape()
{
    RepositoryShape shape;
    shape.trackedFiles = 2000;
    shape.modifiedFiles = 0;
    shape.untrackedFiles = 0;
    shape.commits = 85716;
    shape.mergeEvery = 12;
    return shape;
}

// Path of a repository of that shape in the build tree's bench data
// folder. It is generated on first use (git fast-import, so it takes
// seconds, not minutes) and reused by later runs; a half-written one from an
// interrupted run is thrown away and made again. Throws std::runtime_error
// when git fails.
QString bigRepository(const RepositoryShape &shape = {});

// A clone-like repository with a history shaped like git's own (about
// 85,000 commits with merges over 4,500 files in 300 folders) and no
// commit-graph file, made once with git fast-import and reused.
QString gitLikeHistory();
// The same history with its commit-graph written, as Corvane offers to.
QString gitLikeHistoryWithCommitGraph();

// The repository a benchmark measures: CORVANE_BENCH_REPO when set (a real
// repository of the user's choice), otherwise the generated one.
QString repositoryUnderTest(const RepositoryShape &shape = {});

} // namespace corvane::bench
