#pragma once

#include "core/git/git_result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace corvane {

// One path from the status listing.
struct GitChange {
    QString path; // the new path for a rename or copy
    QString status; // two characters XY
    std::optional<QString> originalPath; // source of a rename or copy

    bool conflicted() const;
    bool staged() const;
    bool untracked() const { return status == QLatin1String("??"); }
    // Where HEAD has the file (its old name for a staged rename); none for a
    // file that is only added or untracked, which has no lines to blame and
    // no history yet.
    std::optional<QString> pathAtHead() const;
    bool operator==(const GitChange &) const = default;
};

bool isConflictCode(QStringView status);
// 40 lower-case hex digits: a full commit hash as git prints it.
bool isFullHash(QStringView text);

struct GitBranch {
    QString name;
    bool isCurrent = false;
    bool isRemote = false;
    std::optional<QString> upstream;
    bool operator==(const GitBranch &) const = default;
};

struct GitTag {
    QString name;
    QString shortHash;
    bool operator==(const GitTag &) const = default;
};

struct GitCommit {
    QString hash; // 7 characters in a snapshot, 40 in history pages
    QString subject;
    QString author;
    std::optional<QDateTime> date;
    bool operator==(const GitCommit &) const = default;
};

struct GitGraphRow {
    QString hash;
    QStringList parents;
    QString subject;
    QString author;
    std::optional<QDateTime> date;
    QString refs; // git's decoration text, e.g. "(HEAD -> main, tag: v1)"
    bool operator==(const GitGraphRow &) const = default;
};

struct RepositorySnapshot {
    QString path;
    QString name;
    QString currentBranch;
    QList<GitBranch> branches;
    QList<GitCommit> commits;
    QList<GitGraphRow> graph;
    QList<GitChange> changes;
    QStringList remotes;
    QStringList remoteNames;
    QList<GitTag> tags;
    int ahead = 0;
    int behind = 0;
    bool hasUpstream = false;
    bool clean = true;
    bool mergeInProgress = false;
    bool revertInProgress = false;
    bool cherryPickInProgress = false;
    // `commits` and `graph` belong to this state of the repository. A
    // snapshot read in stages has them only after its second stage; until
    // then they are empty or still the previous snapshot's, and nothing may
    // read an empty list as "no commits".
    bool historyLoaded = true;

    bool hasConflicts() const;
    // HEAD names a commit (a branch with commits, or a detached HEAD),
    // known from the branch listing without the history.
    bool hasHeadCommit() const;
    // A merge, revert or cherry-pick waits to be completed or aborted.
    bool operationInProgress() const { return mergeInProgress || revertInProgress || cherryPickInProgress; }
};

struct GitFileDiff {
    QString stagedDiff;
    QString unstagedDiff;
    bool untracked = false;
};

struct GitPatch {
    QString text;
    bool truncated = false;
};

struct GitSshCheck {
    QString remote;
    QString host;
    GitResult result;
};

struct GitCommitDetails {
    GitCommit commit;
    QStringList parents;
};

struct GitCommitFile {
    QString path;
    QString status;
    std::optional<QString> oldPath;
    bool operator==(const GitCommitFile &) const = default;
};

struct GitStash {
    QString hash;
    QString selector;
    QString description;
    bool operator==(const GitStash &) const = default;
};

struct GitIdentity {
    QString name;
    QString email;
};

// Starter files of a new repository, in the order they are written.
using StarterFiles = QList<std::pair<QString, QString>>;

// Parses git's strict ISO 8601 dates; nothing when the text does not parse.
std::optional<QDateTime> parseIsoDate(QStringView text);

// Display name of a repository path: its last segment.
QString repositoryDisplayName(const QString &path);

} // namespace corvane
