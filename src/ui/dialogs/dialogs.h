#pragma once

// The dialogs the root state opens. Each shows itself window-modal on
// `parent` without a nested event loop; the coroutines complete when the
// dialog closes. A dialog whose parent disappears stops silently.

#include "core/app/recent_errors.h"
#include "core/git/git_service.h"
#include "core/git/records.h"
#include "core/tiling/tiling_shortcuts.h"
#include "ui/dialogs/dialog_answers.h"
#include "ui/views/diff_view.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;

namespace corvane {

class OnboardingStore;

// Asks to accept the legal documents; nothing when the user chose Exit (the
// caller quits) or the dialog went away. Escape never closes it. `parent`
// may be null: it is shown before the main window exists.
QCoro::Task<std::optional<ConsentResult>> showConsentDialog(QPointer<QWidget> parent);

// Shows and sets the global commit author. Completes when it closes;
// `parent` may be null at start-up.
QCoro::Task<void> showGitIdentityDialog(QPointer<QWidget> parent, std::shared_ptr<GitService> git);

// The start-up guide: git missing (no check) or an SSH remote not reachable.
void showStartupGuide(QWidget *parent, const std::optional<GitSshCheck> &sshCheck);

// The last errors, newest first, as they were when the log was opened.
void showErrorLog(QWidget *parent, const QList<RecentError> &errors);

// The diff of one working-tree file.
void showFileDiffDialog(QWidget *parent, const QString &path, const GitFileDiff &diff);
// The diff of a working-tree file whose chosen lines `applyLines` applies;
// `addActions` puts more buttons into it before it is shown.
void showChangeDiffDialog(QWidget *parent, const GitChange &change, const GitFileDiff &diff, LineApplier applyLines,
    const std::function<void(FileDiffDialog *)> &addActions = {});

// A patch that `loader` fetches (a commit, a stash), with "Retry" when the
// load fails.
void showPatchDialog(QWidget *parent, const QString &title, std::function<QCoro::Task<GitPatch>()> loader);

// The licences of the components shipped inside the program.
void showLicensesDialog(QWidget *parent);

// The keyboard help (F1); the workspace's paragraph and commands only with
// its shortcuts (in tiling mode).
void showKeyboardHelp(QWidget *parent, std::optional<TilingShortcuts> workspace);

// Shows `chooser` like showDialog; its first selected path once accepted,
// nothing otherwise.
QCoro::Task<std::optional<QString>> chosenPath(QPointer<QFileDialog> chooser);

// Asks for a branch name; the trimmed name, or nothing when cancelled.
QCoro::Task<std::optional<QString>> showNewBranchDialog(QPointer<QWidget> parent);
// The new name of branch `name`; with `upstream`, whether it moves too.
QCoro::Task<std::optional<BranchRename>> showRenameBranchDialog(
    QPointer<QWidget> parent, QString name, std::optional<QString> upstream);

} // namespace corvane
