// The answers of nobody: every question declined, nothing shown.

#include "ui/app/flow_prompts.h"

namespace corvane {

// Returning nothing here reads as the user choosing to leave, as the header's contract for this
// question says.
QCoro::Task<std::optional<ConsentResult>> FlowPrompts::askForConsent()
{
    co_return std::nullopt;
}

QCoro::Task<void> FlowPrompts::askForIdentity(std::shared_ptr<GitService>)
{
    co_return;
}

void FlowPrompts::showStartupGuide(std::optional<GitSshCheck>) { }

QCoro::Task<std::optional<QString>> FlowPrompts::chooseFolder(QString, QString)
{
    co_return std::nullopt;
}

// false is the declining button: things stay as they are.
QCoro::Task<bool> FlowPrompts::askToProceed(ProceedQuestion)
{
    co_return false;
}

QCoro::Task<bool> FlowPrompts::confirmFeatureAction(FeatureQuestion)
{
    co_return false;
}

QCoro::Task<std::optional<QString>> FlowPrompts::chooseBranchToMerge(QStringList, QString, bool)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<BranchRename>> FlowPrompts::askToRenameBranch(QString, std::optional<QString>)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> FlowPrompts::askForBranchName()
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<NewTag>> FlowPrompts::askForNewTag(QString)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<TagToPublish>> FlowPrompts::chooseTagToPublish(QStringList, QStringList, QString)
{
    co_return std::nullopt;
}

void FlowPrompts::showHistory(HistoryRequest) { }

QCoro::Task<std::optional<RevertChoice>> FlowPrompts::askToRevert(RevertQuestion)
{
    co_return std::nullopt;
}

// The origin is ignored. No window is closed, and the reset is declined.
QCoro::Task<bool> FlowPrompts::askToResetBranch(ProceedQuestion, CommitActionOrigin)
{
    co_return false;
}

QCoro::Task<bool> FlowPrompts::askToCherryPick(ProceedQuestion, CommitActionOrigin)
{
    co_return false;
}

void FlowPrompts::closeHistory() { }

QCoro::Task<std::optional<CloneRequest>> FlowPrompts::askForClone(QString)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> FlowPrompts::askForProjectToClone(HostingSearchService *)
{
    co_return std::nullopt;
}

// Completes at once, like a form the user gave up on; `create` is never run.
QCoro::Task<void> FlowPrompts::showRepositoryCreation(CreateRepositoryAction)
{
    co_return;
}

// false: the path counts as neither resolved nor staged, as when the user closes the resolver
// another way.
QCoro::Task<bool> FlowPrompts::resolveConflict(ConflictRequest)
{
    co_return false;
}

void FlowPrompts::showFileDiff(QString, GitFileDiff) { }
// The only default that calls another method. A subclass that overrides showFileDiff but not this
// one gets its plain diff here. applyLines, the service and the path are dropped, so no lines can
// be staged from that view.
void FlowPrompts::showChangeDiff(GitChange change, GitFileDiff diff,
    std::function<QCoro::Task<std::optional<linestaging::FileDiffState>>(linestaging::Selection)>,
    std::shared_ptr<GitService>, QString)
{
    showFileDiff(change.path, std::move(diff));
}

void FlowPrompts::showGraph(std::shared_ptr<const RepositorySnapshot>, QList<DeletedBranchEvent>, GraphActions) { }

void FlowPrompts::showStash(StashRequest) { }

void FlowPrompts::showErrorLog(QList<RecentError>) { }

void FlowPrompts::showKeyboardHelp(std::optional<TilingShortcuts>) { }

QCoro::Task<std::optional<SettingsChoice>> FlowPrompts::askForSettings(SettingsRequest)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> FlowPrompts::askForSignIn(SignInQuestion)
{
    co_return std::nullopt;
}

void FlowPrompts::showNotice(QString) { }

// The callback is dropped, so the error log is never opened from here.
void FlowPrompts::announceTilingError(QString, std::function<void()>) { }

} // namespace corvane
