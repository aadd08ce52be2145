#pragma once

#include "core/git/git_runner.h"
#include "core/git/records.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <optional>

namespace corvane::snapshot {

// The most commits the graph shows.
inline constexpr qsizetype kGraphLimit = 60;
// The most recent commits the snapshot lists.
inline constexpr qsizetype kRecentCommitLimit = 5;

// What the second stage of a load needs from the first.
struct HistoryPlan {
    // Every commit of the stash, kept out of the graph and recent commits.
    QSet<QString> stashCommits;
    // The object store has a commit-graph: git then sorts topologically
    // without reading every commit.
    bool commitGraph = false;
};

// The first stage: everything but the recent commits and the graph, with
// `historyLoaded` false.
struct StateStage {
    RepositorySnapshot snapshot;
    HistoryPlan plan;
};

// The second stage: the recent commits and the graph.
struct SnapshotHistory {
    QList<GitCommit> commits;
    QList<GitGraphRow> graph;
};

// A repository is read in two stages so that what git lists in
// milliseconds (status, branches, tags, remotes) is not held back by the
// history walk, which on a long history takes far longer.
//
// Stage one: rev-parse (work tree, the commit-graph and operation files)
// beside the stash listing, five listings in parallel, then symbolic-ref.
// Raises GitError for a missing folder, a folder outside a work tree, or a
// failing branch or status listing.
QCoro::Task<StateStage> loadState(GitRunner::Ptr runner, QString repositoryPath);
// Stage two: one bounded log walk for the graph, from which the recent
// commits come too (a second bounded walk only when the graph's window
// holds too few of them). Never raises: a failing walk leaves both empty.
QCoro::Task<SnapshotHistory> loadHistory(
    GitRunner::Ptr runner, QString repositoryPath, QStringList extraGraphRevisions, HistoryPlan plan);
// `snapshot` with `history` in it, marked complete.
void applyHistory(RepositorySnapshot &snapshot, SnapshotHistory history);
// Both stages, one after the other.
QCoro::Task<RepositorySnapshot> load(GitRunner::Ptr runner, QString repositoryPath, QStringList extraGraphRevisions);

// The argument lists of the commands of both stages (each gets the
// runner's "--literal-pathspecs -C <repo>" prefix). One definition, so
// anything that replays a load (the load benchmarks) runs exactly what the
// stages run. The graph asks for `stashCommitCount` commits more than it
// shows, as many as the stash's own commits it drops; with a commit-graph
// it lets git sort topologically, without one it takes git's date order,
// which stops after the commits it shows.
struct LoadCommands {
    QStringList repositoryPaths, stashCommits; // run together first
    QStringList branches, status, remotes, tags, toplevel; // the parallel batch
    QStringList currentBranch;
    QStringList graph; // the history stage
    QStringList recentCommits; // only when the graph's window holds too few

    QList<QStringList> preflight() const { return {repositoryPaths, stashCommits}; }
    QList<QStringList> batch() const { return {branches, status, remotes, tags, toplevel}; }
};
LoadCommands loadCommands(
    const QStringList &extraGraphRevisions, qsizetype stashCommitCount = 0, bool commitGraph = false);

// What the first command of a load tells, from its output: whether the
// folder is inside a work tree, and where git keeps the files that mark a
// commit-graph and an operation under way (absolute, resolved against the
// folder git ran in). Nothing when the output is not git's answer.
struct RepositoryPaths {
    bool insideWorkTree = false;
    QStringList commitGraphFiles;
    QString mergeHead, revertHead, cherryPickHead;
};
std::optional<RepositoryPaths> parseRepositoryPaths(const QString &output, const QString &folder);

// Pure parsers of captured output (tested, benchmarked and fuzzed alone).
QList<GitBranch> parseBranches(const QString &output);

struct StatusListing {
    QList<GitChange> changes;
    int ahead = 0;
    int behind = 0;
};
StatusListing parseStatus(const QString &output);
QList<GitCommit> parseRecentCommits(const QString &output);
QList<GitGraphRow> parseGraphRows(const QString &output);

struct RemoteListing {
    QStringList labels;
    QStringList names;
};
RemoteListing parseRemotes(const QString &output);
QList<GitTag> parseTags(const QString &output);
// Highest version first, as git's "-version:refname" orders them without
// any versionsort.suffix.
void sortTagsByVersion(QList<GitTag> &tags);

// Every commit that belongs to a stash entry (the entry and its index and
// untracked-files commits), from `stash list --format=%H%x00%P`.
QSet<QString> parseStashCommits(const QString &output);
// `rows` without the `excluded` commits, cut to `limit`.
QList<GitGraphRow> withoutCommits(QList<GitGraphRow> rows, const QSet<QString> &excluded, qsizetype limit);

// `rows` reordered as little as possible so that every commit comes after
// all of its children among them. git's date order can put a parent first
// when clocks were wrong; the lanes need children first.
QList<GitGraphRow> childrenFirst(QList<GitGraphRow> rows);

// The first `limit` rows of `rows` (children first) that some branch, tag,
// remote branch or HEAD reaches: decorated rows and the parents of rows
// already found. Commits only the reflog or a remembered head reaches are
// left out.
QList<GitCommit> reachableCommits(const QList<GitGraphRow> &rows, qsizetype limit);

// Only exact 40-digit lower-case hashes are kept.
QStringList acceptedGraphRevisions(const QStringList &revisions);

} // namespace corvane::snapshot
