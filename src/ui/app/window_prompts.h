#pragma once

#include "ui/app/flow_prompts.h"

#include <QPointer>
#include <QWidget>

namespace corvane {

// The flows' questions as the application's dialogs, window-modal on
// `parent`. Once the parent is gone, every question completes as declined and
// nothing is shown.
class WindowPrompts final : public FlowPrompts {
public:
    explicit WindowPrompts(QWidget *parent);

    QCoro::Task<std::optional<ConsentResult>> askForConsent() override;
    QCoro::Task<void> askForIdentity(std::shared_ptr<GitService> git) override;
    void showStartupGuide(std::optional<GitSshCheck> sshCheck) override;
    QCoro::Task<std::optional<QString>> chooseFolder(QString title, QString startFolder) override;
    QCoro::Task<bool> askToProceed(ProceedQuestion question) override;
    QCoro::Task<bool> confirmFeatureAction(FeatureQuestion question) override;
    QCoro::Task<std::optional<QString>> chooseBranchToMerge(
        QStringList candidates, QString currentBranch, bool clean) override;
    QCoro::Task<std::optional<QString>> askForBranchName() override;
    QCoro::Task<std::optional<BranchRename>> askToRenameBranch(QString name, std::optional<QString> upstream) override;
    QCoro::Task<std::optional<NewTag>> askForNewTag(QString currentBranch) override;
    QCoro::Task<std::optional<TagToPublish>> chooseTagToPublish(
        QStringList tags, QStringList remotes, QString preselectedRemote) override;
    void showHistory(HistoryRequest request) override;
    QCoro::Task<std::optional<RevertChoice>> askToRevert(RevertQuestion question) override;
    QCoro::Task<bool> askToResetBranch(ProceedQuestion question, CommitActionOrigin origin) override;
    QCoro::Task<bool> askToCherryPick(ProceedQuestion question, CommitActionOrigin origin) override;
    void closeHistory() override;
    QCoro::Task<std::optional<CloneRequest>> askForClone(QString initialUrl) override;
    QCoro::Task<std::optional<QString>> askForProjectToClone(HostingSearchService *search) override;
    QCoro::Task<void> showRepositoryCreation(CreateRepositoryAction create) override;
    QCoro::Task<std::optional<QString>> askForSignIn(SignInQuestion question) override;
    QCoro::Task<bool> resolveConflict(ConflictRequest request) override;
    void showFileDiff(QString path, GitFileDiff diff) override;
    void showChangeDiff(GitChange change, GitFileDiff diff,
        std::function<QCoro::Task<std::optional<linestaging::FileDiffState>>(linestaging::Selection)> applyLines,
        std::shared_ptr<GitService> git, QString repositoryPath) override;
    void showGraph(std::shared_ptr<const RepositorySnapshot> repository, QList<DeletedBranchEvent> deletedBranches,
        GraphActions actions) override;
    void showStash(StashRequest request) override;
    void showErrorLog(QList<RecentError> errors) override;
    void showKeyboardHelp(std::optional<TilingShortcuts> workspaceShortcuts) override;
    QCoro::Task<std::optional<SettingsChoice>> askForSettings(SettingsRequest request) override;
    void showNotice(QString text) override;
    // Floats over the window's content.
    void announceTilingError(QString message, std::function<void()> openErrorLog) override;

private:
    // The answers are coroutines of their own that hold this pointer, never
    // `this`: a question may outlive the prompts object that asked it.
    QPointer<QWidget> m_parent;
    // The open history window; questions started from it are asked over it.
    QPointer<QWidget> m_history;

    // Where a question about a commit is asked; null when that window is gone.
    QPointer<QWidget> contextFor(CommitActionOrigin origin) const;
};

} // namespace corvane
