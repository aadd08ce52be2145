#pragma once

#include "core/git/git_runner.h"
#include "core/git/records.h"

#include <QString>
#include <QStringList>

#include <qcorotask.h>

namespace corvane::snapshot {

// One pass over a repository: rev-parse, seven commands in parallel, then
// symbolic-ref and the MERGE_HEAD / REVERT_HEAD checks (eleven processes).
QCoro::Task<RepositorySnapshot> load(GitRunner::Ptr runner, QString repositoryPath, QStringList extraGraphRevisions);

// The argument lists of those eleven commands, in the order load() runs
// them (each gets the runner's "--literal-pathspecs -C <repo>" prefix). One
// definition, so anything that replays a load (the load benchmark) runs
// exactly what load() runs.
struct LoadCommands {
    QStringList insideWorkTree;
    QStringList branches, status, recentCommits, remotes, tags, toplevel, graph; // the parallel batch
    QStringList currentBranch;
    QStringList mergeHead;
    QStringList revertHead;

    QList<QStringList> batch() const { return {branches, status, recentCommits, remotes, tags, toplevel, graph}; }
};
LoadCommands loadCommands(const QStringList &extraGraphRevisions);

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

// Only exact 40-digit lower-case hashes are kept.
QStringList acceptedGraphRevisions(const QStringList &revisions);

} // namespace corvane::snapshot
