/*
 * Opens the root state's dialogs, each built on `parent` and handed to showDialog. Dialogs that
 * need no answer go through `open`, which starts the dialog and returns at once. Dialogs that
 * return an answer are coroutines that await showDialog and then build their result. The branch
 * dialogs copy their answer out in the `accepted` handler into a shared slot, because the dialog
 * is deleted once it closes and cannot be read after the await.
 */
#include "ui/dialogs/dialogs.h"

#include "ui/dialogs/author_and_branch_dialogs.h"
#include "ui/dialogs/keyboard_help.h"
#include "ui/dialogs/licenses.h"
#include "ui/dialogs/onboarding_dialogs.h"
#include "ui/views/diff_view.h"
#include "ui/views/error_log.h"

#include <QFileDialog>

namespace corvane {

namespace {

// Opens a dialog that needs no answer; it deletes itself when closed.
void open(QDialog *dialog)
{
    // The task showDialog returns is not awaited, so the caller goes on while the dialog stays
    // open.
    showDialog(QPointer<QDialog>(dialog));
}

} // namespace

QCoro::Task<void> showGitIdentityDialog(QPointer<QWidget> parent, std::shared_ptr<GitService> git)
{
    // Also shown at start-up, where there may be no window yet.
    co_await showDialog(QPointer<QDialog>(new GitIdentityDialog(std::move(git), parent)));
}

void showStartupGuide(QWidget *parent, const std::optional<GitSshCheck> &sshCheck)
{
    open(new StartupSetupDialog(sshCheck, parent));
}

void showErrorLog(QWidget *parent, const QList<RecentError> &errors)
{
    open(new ErrorLogDialog(errors, parent));
}

void showFileDiffDialog(QWidget *parent, const QString &path, const GitFileDiff &diff)
{
    open(new FileDiffDialog(path, diff, parent));
}

void showChangeDiffDialog(QWidget *parent, const GitChange &change, const GitFileDiff &diff, LineApplier applyLines,
    const std::function<void(FileDiffDialog *)> &addActions)
{
    // The line actions and extra buttons are attached before `open`, so the dialog is complete
    // when it first appears.
    auto *dialog = new FileDiffDialog(change.path, diff, parent);
    dialog->view()->setLineActions(change, std::move(applyLines));
    // An empty `addActions` adds nothing, which is the header's default.
    if (addActions)
        addActions(dialog);
    open(dialog);
}

void showPatchDialog(QWidget *parent, const QString &title, std::function<QCoro::Task<GitPatch>()> loader)
{
    open(new PatchDialog(title, std::move(loader), parent));
}

void showLicensesDialog(QWidget *parent)
{
    open(new LicensesDialog(parent));
}

void showKeyboardHelp(QWidget *parent, std::optional<TilingShortcuts> workspace)
{
    open(new KeyboardHelpDialog(std::move(workspace), parent));
}

QCoro::Task<std::optional<QString>> chosenPath(QPointer<QFileDialog> chooser)
{
    // showDialog completes inside the chooser's "finished": it still exists
    // here and is deleted later.
    const int result = co_await showDialog(QPointer<QDialog>(chooser.data()));
    // The chooser may be gone when its parent was destroyed during the wait, so the QPointer is
    // checked before it is read.
    if (result != QDialog::Accepted || !chooser)
        co_return std::nullopt;
    const QStringList chosen = chooser->selectedFiles();
    // An accepted chooser with no selection also yields nothing rather than an empty path.
    if (chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen.first();
}

QCoro::Task<std::optional<QString>> showNewBranchDialog(QPointer<QWidget> parent)
{
    // A null parent yields nothing without building a dialog, unlike the identity dialog, which
    // accepts a null parent.
    if (!parent)
        co_return std::nullopt;
    auto *dialog = new NewBranchDialog(parent);
    // The dialog is deleted after it closes; keep the name apart.
    auto name = std::make_shared<std::optional<QString>>();
    // The connection's context is the dialog itself, so the lambda goes away with it. On cancel
    // the slot stays empty and the coroutine returns nothing.
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, name] { *name = dialog->branchName(); });
    co_await showDialog(QPointer<QDialog>(dialog));
    // The copy is taken from the shared slot, which outlives the deleted dialog.
    co_return std::optional<QString>(*name);
}

QCoro::Task<std::optional<BranchRename>> showRenameBranchDialog(
    QPointer<QWidget> parent, QString name, std::optional<QString> upstream)
{
    if (!parent)
        co_return std::nullopt;
    // The upstream travels with the name, so the dialog can offer to move it. `moveUpstream()` is
    // read at acceptance along with the new name.
    auto *dialog = new NewBranchDialog(parent, BranchToRename {name, upstream});
    // The dialog is deleted after it closes; keep the answer apart.
    auto answer = std::make_shared<std::optional<BranchRename>>();
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, answer] {
        *answer = BranchRename {dialog->branchName(), dialog->moveUpstream()};
    });
    co_await showDialog(QPointer<QDialog>(dialog));
    co_return std::optional<BranchRename>(*answer);
}

} // namespace corvane
