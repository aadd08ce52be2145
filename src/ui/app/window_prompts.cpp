#include "ui/app/window_prompts.h"

#include "ui/common/ui_text.h"
#include "ui/conflicts/conflict_resolver.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/flow_dialogs.h"
#include "ui/dialogs/keyboard_dialog.h"
#include "ui/dialogs/stash_dialog.h"
#include "ui/tiling/error_toast.h"
#include "ui/views/graph_view.h"

#include <QFileDialog>
#include <QFileInfo>

namespace corvane {

namespace {

QCoro::Task<std::optional<QString>> chooseFolderOn(QPointer<QWidget> parent, QString title, QString startFolder)
{
    if (!parent)
        co_return std::nullopt;
    QPointer<QFileDialog> chooser = new QFileDialog(parent, uiText(title), startFolder);
    chooser->setObjectName(QStringLiteral("folder-chooser"));
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly, true);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    // showDialog completes inside the chooser's "finished": it still exists
    // here and is deleted later.
    const int result = co_await showDialog(QPointer<QDialog>(chooser.data()));
    if (result != QDialog::Accepted || !chooser)
        co_return std::nullopt;
    const QStringList chosen = chooser->selectedFiles();
    if (chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen.first();
}

} // namespace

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

QCoro::Task<std::optional<QString>> WindowPrompts::askForBranchName()
{
    return showNewBranchDialog(m_parent);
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

QCoro::Task<bool> WindowPrompts::resolveConflict(ConflictRequest request)
{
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

void WindowPrompts::showGraph(
    std::shared_ptr<const RepositorySnapshot> repository, QList<DeletedBranchEvent> deletedBranches)
{
    if (m_parent && repository)
        showGraphDialog(m_parent, *repository, deletedBranches);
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
    corvane::showErrorLog(m_parent, errors);
}

void WindowPrompts::showKeyboardHelp(bool tilingWorkspace)
{
    if (m_parent)
        corvane::showKeyboardHelp(m_parent, tilingWorkspace);
}

void WindowPrompts::announceTilingError(QString message, std::function<void()> openErrorLog)
{
    if (m_parent)
        ErrorToast::show(m_parent, message, std::move(openErrorLog));
}

} // namespace corvane
