// Exchanging commits with remotes: push, with the guarded force push after a
// rejection, pull and fetch.

#include "ui/app/app_state.h"

#include "ui/app/app_state_support.h"

namespace corvane {

using detail::bindGit;

QCoro::Task<void> AppState::push()
{
    QPointer<AppState> self(this);
    const GitOperation pushOperation = bindGit(m_git, &GitService::push);
    co_await runAction(QStringLiteral("pushingChanges"), pushOperation, QStringLiteral("changesPushed"));
    if (!self || !m_statusIsError || !isNonFastForwardError(m_statusMessage))
        co_return;
    const QString branch = m_repository && !m_repository->currentBranch.isEmpty() ? m_repository->currentBranch
                                                                                  : QStringLiteral("текущая");
    const QString message = QStringLiteral("Чтобы опубликовать откат, можно заменить историю удалённой ветки «")
        + branch
        + QStringLiteral("» состоянием локальной ветки. Коммиты, которых нет локально, будут удалены с remote. "
                         "Операция использует --force-with-lease и будет отклонена, если remote изменился после "
                         "последнего получения данных. Продолжить?");
    ProceedQuestion question;
    question.id = QStringLiteral("force-push-dialog");
    question.title = QStringLiteral("theRemoteBranchHasNewerCommits");
    question.message = message;
    question.keep = QStringLiteral("keepAsIs");
    question.confirm = QStringLiteral("replaceRemoteHistory");
    const bool replace = co_await prompter().askToProceed(question);
    if (!self || !replace)
        co_return;
    const GitOperation forceOperation = bindGit(m_git, &GitService::forcePushWithLease);
    co_await runAction(QStringLiteral("safelyUpdatingTheRemoteBranch"), forceOperation,
        QStringLiteral("rollbackPushedToTheRemoteBranch"));
}

QCoro::Task<bool> AppState::pull()
{
    const GitOperation operation = bindGit(m_git, &GitService::pull);
    co_return co_await runAction(QStringLiteral("pullingChanges"), operation, QStringLiteral("branchUpdated"));
}

QCoro::Task<bool> AppState::fetch()
{
    const GitOperation operation = bindGit(m_git, &GitService::fetch);
    co_return co_await runAction(QStringLiteral("fetchingUpdates"), operation, QStringLiteral("updatesFetched"));
}

} // namespace corvane
