#pragma once

// What one tool window remembers while the workspace lives: its selections,
// its loads and its drafts, so that the window survives being rebuilt,
// scrolled out of view and moved.

#include "core/git/history.h"
#include "core/git/records.h"
#include "ui/history/commit_pages.h"

#include <QHash>
#include <QPoint>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace corvane {

// A load a pane started. Dropping the pointer forgets the load: a load that
// finishes afterwards fills a holder nobody looks at.
template <typename T> struct PaneLoad {
    bool finished = false;
    std::optional<T> value; // set when it succeeded
    std::optional<QString> error; // the failure as shown, when it failed
};

// The file a blame or file history window shows: the file at a commit (or
// at HEAD).
struct FileTarget {
    QString revision;
    QString path;
    bool operator==(const FileTarget &) const = default;
};

struct PaneMemory {
    // A diff window shows exactly one of these: the stash, else the commit,
    // else the change, else a hint.
    std::optional<GitChange> selectedChange;
    std::optional<GitCommit> selectedCommit; // also the highlighted commit of a history window
    std::optional<QString> commitFile; // chosen file inside the commit
    int commitParent = 0; // parent the commit is compared with
    std::optional<GitStash> selectedStash;
    std::optional<QString> stashTitle;
    std::optional<QString> conflictPath; // file of a conflict editor window
    std::optional<FileTarget> fileTarget; // file of a blame or file history window
    // The name a file history window's file had in each commit listed.
    std::shared_ptr<QHash<QString, QString>> pathsThere;

    std::shared_ptr<PaneLoad<GitFileDiff>> diffFuture;
    std::shared_ptr<PaneLoad<GitPatch>> stashPatchFuture;
    // The commits of a history window; its load ends unheard once dropped.
    std::shared_ptr<CommitPages> history;
    // How many commits a history window reads when it loads again: "Load
    // more" raises it, so a rebuilt window shows as much as before.
    int historyLimit = kHistoryPageSize;
    // What a history window's search field narrows it to.
    history::HistoryFilter historyFilter;

    // The message field of a stash window, shared with the view that edits it.
    std::shared_ptr<QString> stashMessage = std::make_shared<QString>();
    // The commit message of a second (or later) changes window: its summary,
    // its description, and whether it amends the last commit (with the draft
    // the amend toggle set aside and the toggle's turn).
    std::shared_ptr<QString> commitMessage = std::make_shared<QString>();
    std::shared_ptr<QString> commitDescription = std::make_shared<QString>();
    bool commitAmend = false;
    std::optional<std::pair<QString, QString>> draftBeforeAmend;
    quint64 amendTurn = 0;
    // Scroll offsets by key, kept while the window is rebuilt.
    QHash<QString, QPoint> pageStorage;

    // Forgets the loads (the pane loads again when it is next built) and
    // makes any load still running stale. Selections and texts stay.
    void release()
    {
        diffFuture.reset();
        stashPatchFuture.reset();
        history.reset();
    }
};

} // namespace corvane
