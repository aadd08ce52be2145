#pragma once

// What one tool window remembers while the workspace lives: its selections,
// its loads and its drafts, so that the window survives being rebuilt,
// scrolled out of view and moved.

#include "core/git/records.h"

#include <QHash>
#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

namespace corvane {

// A load a pane started. Dropping the pointer forgets the load: a load that
// finishes afterwards fills a holder nobody looks at.
template <typename T> struct PaneLoad {
    bool finished = false;
    std::optional<T> value; // set when it succeeded
    std::optional<QString> error; // the failure as shown, when it failed
};

struct PaneMemory {
    static constexpr int kHistoryPage = 100;

    // A diff window shows exactly one of these: the stash, else the commit,
    // else the change, else a hint.
    std::optional<GitChange> selectedChange;
    std::optional<GitCommit> selectedCommit; // also the highlighted commit of a history window
    std::optional<QString> commitFile; // chosen file inside the commit
    int commitParent = 0; // parent the commit is compared with
    std::optional<GitStash> selectedStash;
    std::optional<QString> stashTitle;
    std::optional<QString> conflictPath; // file of a conflict editor window

    std::shared_ptr<PaneLoad<GitFileDiff>> diffFuture;
    std::shared_ptr<PaneLoad<GitPatch>> stashPatchFuture;
    std::shared_ptr<PaneLoad<QList<GitCommit>>> historyFuture;
    int historyLimit = kHistoryPage;
    bool historyHasMore = true;
    // Increased by every history load and every release; a stale load does
    // not touch `historyHasMore`.
    quint64 loadGeneration = 0;

    // The message field of a stash window, shared with the view that edits it.
    std::shared_ptr<QString> stashMessage = std::make_shared<QString>();
    // The commit message of a second (or later) changes window.
    std::shared_ptr<QString> commitMessage = std::make_shared<QString>();
    // Scroll offsets by key, kept while the window is rebuilt.
    QHash<QString, QPoint> pageStorage;

    // Forgets the loads (the pane loads again when it is next built) and
    // makes any load still running stale. Selections and texts stay.
    void release()
    {
        ++loadGeneration;
        diffFuture.reset();
        stashPatchFuture.reset();
        historyFuture.reset();
    }
};

} // namespace corvane
