/*
 * Turns the root state's questions and requests into dialogs over the window given at
 * construction, or over the history window for commit actions started there. Questions return
 * QCoro tasks that the dialog functions complete, while show-requests return at once. The parent
 * and history windows are held as QPointers. Most entry points check them and, when the window is
 * gone, either do nothing or return an already-finished task with the declining answer. Blame,
 * commit details and file history reopen one another through the helpers below, each new dialog
 * placed over the one that asked for it.
 */
#include "ui/app/window_prompts.h"

#include "core/search/hosting_search_service.h"
#include "ui/common/keyboard_dialog.h"
#include "ui/common/transient_notice.h"
#include "ui/common/ui_text.h"
#include "ui/conflicts/conflict_resolver.h"
#include "ui/creation/project_search_dialog.h"
#include "ui/creation/repository_dialogs.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/flow_dialogs.h"
#include "ui/dialogs/sign_in_dialog.h"
#include "ui/dialogs/stash_dialog.h"
#include "ui/history/blame_view.h"
#include "ui/history/commit_details.h"
#include "ui/history/commit_history_dialog.h"
#include "ui/history/revert_confirmation.h"
#include "ui/settings/settings_dialog.h"
#include "ui/tiling/error_toast.h"
#include "ui/views/graph_view.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace corvane {

namespace {

// When the parent is already gone this resolves to no value; otherwise it opens a directory-only
// chooser over the parent and yields what chosenPath reports. The clone and init dialogs get this
// function and call it themselves.
QCoro::Task<std::optional<QString>> chooseFolderOn(QPointer<QWidget> parent, QString title, QString startFolder)
{
    if (!parent)
        co_return std::nullopt;
    QPointer<QFileDialog> chooser = new QFileDialog(parent, uiText(title), startFolder);
    chooser->setObjectName(QStringLiteral("folder-chooser"));
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly, true);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    co_return co_await chosenPath(chooser);
}

// An already-finished task answering no, used in place of a confirmation when there is no window
// to ask over.
QCoro::Task<bool> declined()
{
    co_return false;
}

// An already-finished task with no revert choice, used when there is no window to ask over.
QCoro::Task<std::optional<RevertChoice>> noRevert()
{
    co_return std::nullopt;
}

// Declared ahead because blame and commit details open each other.
void showCommitChanges(QWidget *parent, std::shared_ptr<GitService> git, QString repositoryPath, GitCommit commit,
    int parentIndex, std::optional<QString> filePath = std::nullopt);

// Who wrote each line of `path` at `revision`, in a dialog over `parent`; a
// line's commit opens its changes over the blame.
void showBlame(QWidget *parent, std::shared_ptr<GitService> git, QString repositoryPath, QString revision, QString path)
{
    if (!parent)
        return;
    // The callback is built before the dialog exists, so it captures a shared slot that is filled
    // once showBlameDialog returns. When the dialog is destroyed the QPointer in the slot turns
    // null, and showCommitChanges then returns at once.
    auto dialog = std::make_shared<QPointer<BlameDialog>>();
    BlameViewOptions options;
    options.git = git;
    options.repositoryPath = repositoryPath;
    options.revision = std::move(revision);
    options.path = std::move(path);
    // A commit opened from the blame shows its changes against its first parent (index 0), over
    // the blame dialog.
    options.onOpenCommit = [dialog, git, repositoryPath](const GitCommit &commit) {
        showCommitChanges(dialog->data(), git, repositoryPath, commit, 0);
    };
    *dialog = showBlameDialog(parent, std::move(options));
}

// The commit's changes against one parent (from 0), in a dialog over
// `parent`, with `filePath` chosen when the commit changed it.
void showCommitChanges(QWidget *parent, std::shared_ptr<GitService> git, QString repositoryPath, GitCommit commit,
    int parentIndex, std::optional<QString> filePath)
{
    if (!parent)
        return;
    // Uses the same shared-slot pattern as showBlame, so the callbacks below can reach the dialog
    // that is created only afterwards.
    auto dialog = std::make_shared<QPointer<CommitDetailsDialog>>();
    CommitDetailsOptions options;
    options.git = git;
    options.repositoryPath = repositoryPath;
    options.commit = std::move(commit);
    options.initialParentIndex = parentIndex;
    options.initialFilePath = std::move(filePath);
    // Blame opened from here sits over this details dialog, so chains such as details, blame,
    // details again stack each over the last.
    options.onBlame = [dialog, git, repositoryPath](const QString &revision, const QString &path) {
        showBlame(dialog->data(), git, repositoryPath, revision, path);
    };
    options.onFileHistory = [dialog, git, repositoryPath](const QString &path) {
        // Captured once, so the file history and any commit opened from it sit over this details
        // dialog. If that dialog is gone, the later showCommitChanges gets null and shows nothing.
        const QPointer<QWidget> over = dialog->data();
        showFileHistoryDialog(over, git, repositoryPath, path,
            [over, git, repositoryPath](const GitCommit &commit, const QString &pathThere) {
                // The path the file history reports is passed on as the file to select in the
                // commit's changes.
                showCommitChanges(over.data(), git, repositoryPath, commit, 0, pathThere);
            });
    };
    *dialog = showCommitDetailsDialog(parent, std::move(options));
}

} // namespace

// Only keeps the parent; no dialog is built until a method asks for one.
WindowPrompts::WindowPrompts(QWidget *parent)
    : m_parent(parent)
{
}

QCoro::Task<std::optional<ConsentResult>> WindowPrompts::askForConsent()
{
    return showConsentDialog(m_parent);
}

QCoro::Task<void> WindowPrompts::askForIdentity(std::shared_ptr<GitService> git)
{
    return showGitIdentityDialog(m_parent, std::move(git));
}

void WindowPrompts::showStartupGuide(std::optional<GitSshCheck> sshCheck)
{
    if (m_parent)
        corvane::showStartupGuide(m_parent, sshCheck);
}

QCoro::Task<std::optional<QString>> WindowPrompts::chooseFolder(QString title, QString startFolder)
{
    return chooseFolderOn(m_parent, std::move(title), std::move(startFolder));
}

QCoro::Task<bool> WindowPrompts::askToProceed(ProceedQuestion question)
{
    // Filled emphasis maps to the "filled" button style, and every other emphasis maps to "tonal".
    const char *variant = question.emphasis == ProceedQuestion::Emphasis::Filled ? "filled" : "tonal";
    return corvane::askToProceed(m_parent, std::move(question.title), std::move(question.message),
        std::move(question.keep), std::move(question.confirm), variant, std::move(question.id));
}

QCoro::Task<bool> WindowPrompts::confirmFeatureAction(FeatureQuestion question)
{
    return corvane::confirmFeatureAction(m_parent, std::move(question.title), std::move(question.message),
        std::move(question.confirm), std::move(question.detail));
}

QCoro::Task<std::optional<QString>> WindowPrompts::chooseBranchToMerge(
    QStringList candidates, QString currentBranch, bool clean)
{
    return corvane::chooseBranchToMerge(m_parent, std::move(candidates), std::move(currentBranch), clean);
}

QCoro::Task<std::optional<QString>> WindowPrompts::askForSignIn(SignInQuestion question)
{
    // Over whatever window is in front, the history window included.
    QPointer<QWidget> over = m_parent;
    // When a different top-level window is active, such as the history dialog, the question goes
    // over that window. With no active window, or with the parent gone, it stays on m_parent.
    if (QWidget *active = QApplication::activeWindow(); active && m_parent && active->window() != m_parent->window())
        over = active;
    return askSignInQuestion(over, std::move(question));
}

QCoro::Task<std::optional<QString>> WindowPrompts::askForBranchName()
{
    return showNewBranchDialog(m_parent);
}

QCoro::Task<std::optional<BranchRename>> WindowPrompts::askToRenameBranch(QString name, std::optional<QString> upstream)
{
    return showRenameBranchDialog(m_parent, std::move(name), std::move(upstream));
}

QCoro::Task<std::optional<NewTag>> WindowPrompts::askForNewTag(QString currentBranch)
{
    return corvane::askForNewTag(m_parent, std::move(currentBranch));
}

QCoro::Task<std::optional<TagToPublish>> WindowPrompts::chooseTagToPublish(
    QStringList tags, QStringList remotes, QString preselectedRemote)
{
    return corvane::chooseTagToPublish(m_parent, std::move(tags), std::move(remotes), std::move(preselectedRemote));
}

QPointer<QWidget> WindowPrompts::contextFor(CommitActionOrigin origin) const
{
    // Commit actions from history are asked over the history dialog, and every other origin uses
    // the main window. m_history is null before showHistory and after that dialog is destroyed,
    // and callers then treat the request as having no context.
    return origin == CommitActionOrigin::History ? m_history : m_parent;
}

void WindowPrompts::showHistory(HistoryRequest request)
{
    if (!m_parent)
        return;
    CommitHistoryOptions options;
    options.loadPage = std::move(request.loadPage);
    options.searchPage = std::move(request.searchPage);
    options.rewritingAllowed = request.rewritingAllowed;
    options.onRevert = std::move(request.onRevert);
    options.onReset = std::move(request.onReset);
    options.onCherryPick = std::move(request.onCherryPick);
    // The details open over the history window, which the dialog owns, so
    // they go away together.
    auto history = std::make_shared<QPointer<CommitHistoryDialog>>();
    options.onViewChanges = [history, git = request.git, path = request.repositoryPath](
                                const GitCommit &commit) { showCommitChanges(history->data(), git, path, commit, 0); };
    *history = showCommitHistoryDialog(m_parent, std::move(options));
    // Remembered so that contextFor and closeHistory can reach it; each call to showHistory
    // replaces it.
    m_history = history->data();
}

QCoro::Task<std::optional<RevertChoice>> WindowPrompts::askToRevert(RevertQuestion question)
{
    const QPointer<QWidget> context = contextFor(question.origin);
    // Without a window to ask over, the revert is answered with no choice and no dialog is shown.
    if (!context)
        return noRevert();
    // Viewing changes from the revert dialog shows the commit against the chosen parent, for
    // example index 1 for a merge's second parent, over the same context.
    auto viewChanges = [context, git = question.git, path = question.repositoryPath, commit = question.details.commit](
                           int parentIndex) { showCommitChanges(context.data(), git, path, commit, parentIndex); };
    return corvane::askToRevert(context, std::move(question.details), std::move(viewChanges));
}

QCoro::Task<bool> WindowPrompts::askToResetBranch(ProceedQuestion question, CommitActionOrigin origin)
{
    const QPointer<QWidget> context = contextFor(origin);
    // A gone context declines the reset without asking.
    if (!context)
        return declined();
    // Newer commits leave the branch: the warning style of every destructive confirmation.
    return corvane::askToProceed(context, std::move(question.title), std::move(question.message),
        std::move(question.keep), std::move(question.confirm), "danger", std::move(question.id));
}

QCoro::Task<bool> WindowPrompts::askToCherryPick(ProceedQuestion question, CommitActionOrigin origin)
{
    const QPointer<QWidget> context = contextFor(origin);
    if (!context)
        return declined();
    // Follows the same context rule as reset, but uses the filled style instead of danger.
    return corvane::askToProceed(context, std::move(question.title), std::move(question.message),
        std::move(question.keep), std::move(question.confirm), "filled", std::move(question.id));
}

void WindowPrompts::closeHistory()
{
    // Does nothing when the history dialog was never shown or has already been destroyed.
    if (m_history)
        m_history->close();
}

QCoro::Task<std::optional<CloneRequest>> WindowPrompts::askForClone(QString initialUrl)
{
    return corvane::askForClone(m_parent, std::move(initialUrl), &chooseFolderOn);
}

QCoro::Task<std::optional<QString>> WindowPrompts::askForProjectToClone(HostingSearchService *search)
{
    // The service is handed on as a QPointer, which becomes null if the service is destroyed.
    return corvane::askForProjectToClone(m_parent, QPointer<HostingSearchService>(search));
}

QCoro::Task<void> WindowPrompts::showRepositoryCreation(CreateRepositoryAction create)
{
    return showInitRepositoryDialog(m_parent, std::move(create), &chooseFolderOn);
}

QCoro::Task<bool> WindowPrompts::resolveConflict(ConflictRequest request)
{
    // Only the git service, repository path and file path are carried over from the request.
    ConflictResolverOptions options;
    options.git = std::move(request.git);
    options.repositoryPath = std::move(request.repositoryPath);
    options.path = std::move(request.path);
    return showConflictResolver(m_parent, std::move(options));
}

void WindowPrompts::showFileDiff(QString path, GitFileDiff diff)
{
    if (m_parent)
        showFileDiffDialog(m_parent, path, diff);
}

void WindowPrompts::showChangeDiff(GitChange change, GitFileDiff diff,
    std::function<QCoro::Task<std::optional<linestaging::FileDiffState>>(linestaging::Selection)> applyLines,
    std::shared_ptr<GitService> git, QString repositoryPath)
{
    if (!m_parent)
        return;
    const std::optional<QString> pathAtHead = change.pathAtHead();
    // Without a path at HEAD there is nothing to blame or trace, so the diff opens without those
    // two actions.
    if (!pathAtHead) {
        showChangeDiffDialog(m_parent, change, diff, std::move(applyLines));
        return;
    }
    // Copied out so the action lambdas can capture it by value and do not depend on this call's
    // locals.
    const QString atHead = *pathAtHead;
    showChangeDiffDialog(m_parent, change, diff, std::move(applyLines), [&](FileDiffDialog *shown) {
        // Held as a QPointer, so an action that runs after the dialog is destroyed passes null on
        // and shows nothing.
        const QPointer<FileDiffDialog> dialog(shown);
        dialog
            ->addAction(uiText(QStringLiteral("blameFile")), "text",
                [dialog, git, repositoryPath, atHead] {
                    // Blame runs at HEAD on the file's path at HEAD.
                    showBlame(dialog.data(), git, repositoryPath, QStringLiteral("HEAD"), atHead);
                })
            ->setObjectName(QStringLiteral("diff-blame"));
        dialog
            ->addAction(uiText(QStringLiteral("fileHistory")), "text",
                [dialog, git, repositoryPath, atHead] {
                    const QPointer<QWidget> over = dialog.data();
                    showFileHistoryDialog(over, git, repositoryPath, atHead,
                        [over, git, repositoryPath](const GitCommit &commit, const QString &pathThere) {
                            showCommitChanges(over.data(), git, repositoryPath, commit, 0, pathThere);
                        });
                })
            ->setObjectName(QStringLiteral("diff-file-history"));
    });
}

void WindowPrompts::showGraph(std::shared_ptr<const RepositorySnapshot> repository,
    QList<DeletedBranchEvent> deletedBranches, GraphActions actions)
{
    // The graph is drawn from a snapshot; a null snapshot shows nothing.
    if (m_parent && repository)
        showGraphDialog(m_parent, *repository, deletedBranches, std::move(actions));
}

void WindowPrompts::showStash(StashRequest request)
{
    if (!m_parent)
        return;
    StashDialogOptions options;
    options.git = std::move(request.git);
    options.repositoryPath = std::move(request.repositoryPath);
    options.runOperation = std::move(request.runOperation);
    showStashDialog(m_parent, std::move(options));
}

void WindowPrompts::showErrorLog(QList<RecentError> errors)
{
    if (!m_parent)
        return;
    // The log shows what the notification announced.
    ErrorToast::dismiss(m_parent);
    // The errors are passed as given; the dialog gets this list, not a live view of the log.
    corvane::showErrorLog(m_parent, errors);
}

void WindowPrompts::showKeyboardHelp(std::optional<TilingShortcuts> workspaceShortcuts)
{
    if (m_parent)
        corvane::showKeyboardHelp(m_parent, std::move(workspaceShortcuts));
}

QCoro::Task<std::optional<SettingsChoice>> WindowPrompts::askForSettings(SettingsRequest request)
{
    return showSettingsDialog(m_parent, std::move(request));
}

void WindowPrompts::showNotice(QString text)
{
    if (m_parent)
        TransientNotice::notify(m_parent, uiText(text));
}

void WindowPrompts::announceTilingError(QString message, std::function<void()> openErrorLog)
{
    // The toast's action gets openErrorLog, so the caller decides how the log opens.
    if (m_parent)
        ErrorToast::show(m_parent, message, std::move(openErrorLog));
}

} // namespace corvane
