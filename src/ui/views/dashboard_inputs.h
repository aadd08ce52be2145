#pragma once

#include "core/git/line_staging.h"
#include "core/git/records.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

// The bundle the tiling workspace needs (layout, appearance, scratchpads…).
// It is handed over by the main window only in tiling mode.
struct TilingOptions;
class TransferFeed;

// Everything the repository overview shows and every action it can start.
// The root state fills it after each change; a callback left empty means
// that flow is not available, and its control is disabled. The same bundle
// feeds the single cards when the tiling workspace shows them in panes.
struct DashboardInputs {
    // Present only in tiling mode: the workspace then replaces the overview.
    std::shared_ptr<const TilingOptions> tiling;

    std::shared_ptr<const RepositorySnapshot> snapshot;
    bool busy = false;
    QString statusMessage; // a translation key, a Russian text or git's own words
    bool statusIsError = false;
    // An offer the status line carries under its message: a button that
    // accepts and one that declines (texts are keys). Without callbacks the
    // status line has no buttons.
    QString statusAcceptText;
    QString statusDeclineText;
    std::function<void()> onStatusAccept;
    std::function<void()> onStatusDecline;
    // The progress of a running clone, fetch, pull or push (owned by the
    // root state, which outlives the views), and what its Cancel runs.
    TransferFeed *transfer = nullptr;
    std::function<void()> onCancelTransfer;

    // The commit message lives in the root state; the view shows it and
    // reports every edit back. `commitMessage` is its summary line.
    QString commitMessage;
    std::function<void(QString)> onCommitMessageEdited;
    QString commitDescription;
    std::function<void(QString)> onCommitDescriptionEdited;
    // The next commit replaces the last one; the toggle asks for the change.
    bool commitAmend = false;
    std::function<void(bool)> onCommitAmendToggled;

    std::function<void()> onRefresh;
    std::function<void()> onClone;
    std::function<void()> onStageAll;
    std::function<void()> onUnstageAll;
    std::function<void()> onCommit;
    std::function<void(const GitChange &, bool)> onToggleStage; // the change and its new staged value
    std::function<void(const GitChange &)> onOpenDiff;
    // Throws away the changes of one file, or of every file (each asks first).
    std::function<void(const GitChange &)> onDiscardFile;
    // Applies lines chosen in a file's diff; the file's diff afterwards, or
    // nothing when the lines were not applied.
    std::function<QCoro::Task<std::optional<linestaging::FileDiffState>>(linestaging::Selection)> onApplyLines;
    std::function<void()> onDiscardAll;
    std::function<void()> onOpenHistory;
    std::function<void()> onNewBranch;
    std::function<void()> onCreateTag;
    std::function<void()> onPushTag;
    std::function<void()> onMerge;
    std::function<void()> onAbortMerge;
    std::function<void()> onCompleteMerge;
    std::function<void()> onStash;
    std::function<void()> onContinueRevert;
    std::function<void()> onAbortRevert;
    std::function<void()> onContinueCherryPick;
    std::function<void()> onAbortCherryPick;
    std::function<void(const QString &)> onDeleteBranch;
    std::function<void(const QString &)> onRenameBranch;
    // Deletes the upstream of the named local branch on its remote.
    std::function<void(const QString &)> onDeleteRemoteBranch;
    std::function<void(const QString &)> onCheckoutTag;
    std::function<void(const QString &)> onDeleteTag;
    // The tag's name, then the remote's.
    std::function<void(const QString &, const QString &)> onDeleteRemoteTag;
    std::function<void()> onOpenGraph;
    std::function<void(const QString &)> onSwitchBranch;
    std::function<void()> onFetch;
    std::function<void()> onPull;
    std::function<void()> onPush;
};

} // namespace corvane
