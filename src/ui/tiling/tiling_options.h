#pragma once

// What the tiling workspace receives from the root state besides the
// dashboard's data and callbacks. The main window builds it only in tiling
// mode with a repository open.

#include "core/app/settings_file.h"
#include "core/git/commit_message.h"
#include "core/git/git_service.h"
#include "core/git/records.h"
#include "core/tiling/tiling_appearance.h"
#include "core/tiling/tiling_layout.h"
#include "core/tiling/tiling_shortcuts.h"
#include "ui/common/context_menus.h"
#include "ui/conflicts/conflict_drafts.h"
#include "ui/dialogs/stash_dialog.h"
#include "ui/tiling/scratchpads.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

#include <functional>
#include <memory>

namespace corvane {

// A git action a tool runs under the root state's busy flag.
using ExclusiveAction = std::function<QCoro::Task<GitResult>()>;

struct TilingOptions {
    // History window menu: the confirm-and-revert and confirm-and-reset flows.
    std::function<void(const GitCommit &)> onRevert;
    std::function<void(const GitCommit &)> onRollback;
    // Graph window menu: cherry-pick and check out a commit.
    GraphActions graphActions;
    // Panes load what they show themselves (diffs, history pages, patches).
    std::shared_ptr<GitService> git;
    // The root state's layout; every workspace operation changes it in place.
    // The root state outlives the workspace.
    TilingLayout *layout = nullptr;
    TilingAppearance appearance;
    // Notes and photo contents, kept by the root state for the whole run.
    std::shared_ptr<ScratchpadMemories> scratchpads;
    // The conflict drafts the root state keeps for the whole run. A conflict
    // editor refuses to close while one is being saved; those of a repository
    // that were saved go once the repository has reloaded.
    std::shared_ptr<ConflictDrafts> conflictDrafts;
    // Runs a git action behind the busy flag; answers exit code 1 and "busy"
    // at once while another command runs.
    std::function<QCoro::Task<GitResult>(ExclusiveAction)> runExclusive;
    // Commits a given draft (a second changes window); true on success.
    std::function<QCoro::Task<bool>(CommitDraft)> commitDraft;
    // Errors the user has not seen yet, 0 to 5.
    int errorCount = 0;
    std::function<void(const QString &)> reportToolError;
    TilingShortcuts shortcuts;
    // Writes the settings, the layout among them.
    std::function<void()> saveSettings;
    // Runs the root flow of a command of the command table (settings, open,
    // clone, pull, …) by its id.
    std::function<void(const QString &commandId)> runCommand;
    // Deleted-branch events of the open repository only.
    QList<DeletedBranchEvent> deletedBranches;
    // Runs a command with progress, status and reload (stash windows).
    OperationRunner runOperation;
};

} // namespace corvane
