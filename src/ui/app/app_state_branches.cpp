// Branches: switching, creating and deleting them, and merging one into the
// current branch.

#include "ui/app/app_state.h"

#include "ui/app/app_state_support.h"
#include "ui/common/ui_text.h"

#include <QDateTime>

namespace corvane {

using detail::bindGit;

QCoro::Task<bool> AppState::switchBranch(QString name)
{
    const GitOperation operation = bindGit(m_git, &GitService::checkout, name);
    co_return co_await runAction(QStringLiteral("switchingBranch"), operation, QStringLiteral("branchSwitched"));
}

QCoro::Task<void> AppState::showBranchDialog()
{
    QPointer<AppState> self(this);
    if (m_busy || !m_repository) {
        update([this] {
            setStatus(m_busy ? QStringLiteral("waitForTheCurrentOperationToFinish")
                             : QStringLiteral("openAGitRepositoryFirst"),
                false);
        });
        co_return;
    }
    const std::optional<QString> name = co_await prompter().askForBranchName();
    if (!self || !name || name->isEmpty())
        co_return;
    const QString branch = *name;
    if (refuseOptionLikeName(branch))
        co_return;
    const GitOperation operation = bindGit(m_git, &GitService::createBranch, branch);
    co_await runAction(QStringLiteral("creatingBranch"), operation, QStringLiteral("branchCreated"));
}

QCoro::Task<void> AppState::confirmDeleteBranch(QString name)
{
    QPointer<AppState> self(this);
    ProceedQuestion question;
    question.id = QStringLiteral("delete-branch-dialog");
    question.title = QStringLiteral("deleteBranch");
    question.message = QStringLiteral("Локальная ветка «") + name
        + QStringLiteral("» будет удалена. Git не удалит её, если в ней есть неслитые коммиты.");
    question.keep = QStringLiteral("cancel");
    question.confirm = QStringLiteral("delete");
    const bool confirmed = co_await prompter().askToProceed(question);
    if (!self || !confirmed || !m_repository || m_busy)
        co_return;
    if (refuseOptionLikeName(name))
        co_return;
    const QString path = m_repository->path;
    update([this] {
        m_busy = true;
        setStatus(QStringLiteral("Удаляю ветку…"), false);
    });
    std::optional<QString> thrown;
    try {
        const GitResult head = co_await m_git->branchHead(path, name);
        if (!self)
            co_return;
        if (!head.ok()) {
            update([&] {
                setStatus(head.message(), true);
                m_busy = false;
            });
            co_return;
        }
        const GitResult deleted = co_await m_git->deleteBranch(path, name);
        if (!self)
            co_return;
        if (!deleted.ok()) {
            co_await reloadCurrentRepository(true, deleted.message());
            if (self)
                update([this] { m_busy = false; });
            co_return;
        }
        update([&] {
            m_settings.deletedBranches.append(DeletedBranchEvent {
                path, name, head.stdOut.trimmed(), DeletedBranchEvent::timestamp(QDateTime::currentDateTime())});
        });
        co_await saveSettings();
        if (!self)
            co_return;
        co_await reloadCurrentRepository(false, QStringLiteral("branchDeletedEventAddedToTheGraph"));
    } catch (const std::exception &error) {
        thrown = failureText(error);
    }
    if (!self)
        co_return;
    update([&] {
        if (thrown)
            setStatus(*thrown, true);
        m_busy = false;
    });
}

QCoro::Task<void> AppState::showMergeDialog()
{
    QPointer<AppState> self(this);
    if (!m_repository || m_busy)
        co_return;
    const auto repo = m_repository;
    QStringList candidates;
    for (const GitBranch &branch : repo->branches)
        if (!branch.isCurrent && !branch.isRemote && branch.name != repo->currentBranch)
            candidates.append(branch.name);
    if (candidates.isEmpty()) {
        update([this] { setStatus(QStringLiteral("thereIsNoOtherLocalBranchToMerge"), true); });
        co_return;
    }
    const std::optional<QString> chosen
        = co_await prompter().chooseBranchToMerge(candidates, repo->currentBranch, repo->clean);
    if (!self || !chosen)
        co_return;
    const QString branch = *chosen;
    if (refuseOptionLikeName(branch))
        co_return;
    const GitOperation operation = bindGit(m_git, &GitService::merge, branch);
    co_await runAction(QStringLiteral("Сливаю ветку ") + branch + QStringLiteral("…"), operation,
        QStringLiteral("Ветка ") + branch + QStringLiteral(" слита в ") + repo->currentBranch);
}

QCoro::Task<bool> AppState::continueMerge()
{
    // Chosen among the three languages when the action starts.
    const QString progress = uiText(QStringLiteral("completingMerge"));
    const QString success = uiText(QStringLiteral("mergeCompleted"));
    const GitOperation operation = bindGit(m_git, &GitService::continueMerge);
    co_return co_await runAction(progress, operation, success);
}

QCoro::Task<void> AppState::confirmAbortMerge()
{
    QPointer<AppState> self(this);
    if (m_busy || !m_repository)
        co_return;
    ProceedQuestion question;
    question.id = QStringLiteral("abort-merge-dialog");
    question.title = QStringLiteral("abortTheCurrentMerge");
    question.message = QStringLiteral("gitWillAbortTheUnfinishedMergeSaveAny");
    question.keep = QStringLiteral("keepAsIs");
    question.confirm = QStringLiteral("abortMerge");
    question.emphasis = ProceedQuestion::Emphasis::Filled;
    const bool confirmed = co_await prompter().askToProceed(question);
    if (!self || !confirmed)
        co_return;
    const GitOperation operation = bindGit(m_git, &GitService::abortMerge);
    co_await runAction(QStringLiteral("abortingMerge"), operation, QStringLiteral("mergeAborted"));
}

} // namespace corvane
