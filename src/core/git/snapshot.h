#pragma once

#include "core/git/git_runner.h"
#include "core/git/records.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

namespace corvane::snapshot {

// The most commits the graph shows.
inline constexpr qsizetype kGraphLimit = 60;

// One pass over a repository: rev-parse beside the stash listing, seven
// commands in parallel, then symbolic-ref and the MERGE_HEAD / REVERT_HEAD
// checks (twelve processes).
QCoro::Task<RepositorySnapshot> load(GitRunner::Ptr runner, QString repositoryPath, QStringList extraGraphRevisions);

// The argument lists of those twelve commands, in the order load() runs
// them (each gets the runner's "--literal-pathspecs -C <repo>" prefix). One
// definition, so anything that replays a load (the load benchmark) runs
// exactly what load() runs. The graph asks for `stashCommitCount` commits
// more than it shows, as many as the stash's own commits it drops.
struct LoadCommands {
    QStringList insideWorkTree, stashCommits; // run together first
    QStringList branches, status, recentCommits, remotes, tags, toplevel, graph; // the parallel batch
    QStringList currentBranch;
    QStringList mergeHead;
    QStringList revertHead;
    QStringList cherryPickHead;

    QList<QStringList> preflight() const { return {insideWorkTree, stashCommits}; }
    QList<QStringList> batch() const { return {branches, status, recentCommits, remotes, tags, toplevel, graph}; }
};
LoadCommands loadCommands(const QStringList &extraGraphRevisions, qsizetype stashCommitCount = 0);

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

// Only exact 40-digit lower-case hashes are kept.
QStringList acceptedGraphRevisions(const QStringList &revisions);

} // namespace corvane::snapshot
