// Exchanging commits with remotes: push, with the guarded force push after a
// rejection, pull and fetch; and what every command that talks to a remote
// shares (cloning too): its progress and Cancel.

#include "ui/app/app_state.h"

#include "ui/app/app_state_support.h"

namespace corvane {

using detail::bindGit;

RemoteWatch AppState::beginRemoteCommand()
{
    // The guarded pointer lets a progress report that arrives late find the feed gone and do
    // nothing.
    QPointer<TransferFeed> feed(m_transfer);
    // Each remote command gets a new Cancellation; cancelRemoteCommand reaches only the one that
    // is running.
    m_cancellation = std::make_shared<Cancellation>();
    m_transfer->start();
    RemoteWatch watch;
    watch.cancellation = m_cancellation;
    // The feed ignores reports once the command has ended.
    watch.onProgress = [feed](const TransferProgress &progress) {
        if (feed)
            feed->report(progress);
    };
    return watch;
}

void AppState::endRemoteCommand()
{
    // Once the command has ended, Cancel finds no cancellation and does nothing.
    m_cancellation.reset();
    m_transfer->finish();
}

void AppState::cancelRemoteCommand()
{
    // Without a running remote command this is a no-op.
    if (m_cancellation)
        m_cancellation->cancel();
}

QCoro::Task<bool> AppState::runRemoteAction(
    QString progress, QCoro::Task<GitResult> (GitService::*command)(QString, RemoteWatch), QString success)
{
    const std::shared_ptr<GitService> git = m_git;
    // The operation is built only when runRemoteOperation calls this with a watch, so no watch is
    // created for a command that gets dropped.
    std::function<GitOperation(RemoteWatch)> operationFor
        = [git, command](RemoteWatch watch) { return bindGit(git, command, std::move(watch)); };
    co_return co_await runRemoteOperation(std::move(progress), std::move(operationFor), std::move(success));
}

QCoro::Task<bool> AppState::runRemoteOperation(
    QString progress, std::function<GitOperation(RemoteWatch)> operationFor, QString success)
{
    QPointer<AppState> self(this);
    // Dropped like runAction would drop it, before anything is shown.
    if (!m_repository || m_busy)
        co_return false;
    // The watch starts the transfer feed here, just before runAction marks the state busy and runs
    // the command with it.
    const GitOperation operation = operationFor(beginRemoteCommand());
    const bool succeeded = co_await runAction(std::move(progress), operation, std::move(success));
    // If the state was destroyed, ending the command is skipped, since its members are gone.
    if (!self)
        co_return false;
    // The command ends whether it succeeded, failed or was cancelled.
    endRemoteCommand();
    co_return succeeded;
}

QCoro::Task<void> AppState::push()
{
    QPointer<AppState> self(this);
    co_await runRemoteAction(QStringLiteral("pushingChanges"), &GitService::push, QStringLiteral("changesPushed"));
    // The force-push offer depends on runAction having left the push's failure as an error status;
    // any other outcome ends the flow here.
    if (!self || !m_statusIsError || !isNonFastForwardError(m_statusMessage))
        co_return;
    // A fixed word stands in for the branch name when no current branch is known, so the message
    // always names something.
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
    // Choosing to keep the remote as it is leaves the rejected push's error in the status line.
    const bool replace = co_await prompter().askToProceed(question);
    if (!self || !replace)
        co_return;
    // The force push is a second remote command, with a watch, progress and Cancel of its own.
    co_await runRemoteAction(QStringLiteral("safelyUpdatingTheRemoteBranch"), &GitService::forcePushWithLease,
        QStringLiteral("rollbackPushedToTheRemoteBranch"));
}

QCoro::Task<bool> AppState::pull()
{
    // Pull and fetch go through the same remote runner as push, with no follow-up question.
    co_return co_await runRemoteAction(
        QStringLiteral("pullingChanges"), &GitService::pull, QStringLiteral("branchUpdated"));
}

QCoro::Task<bool> AppState::fetch()
{
    co_return co_await runRemoteAction(
        QStringLiteral("fetchingUpdates"), &GitService::fetch, QStringLiteral("updatesFetched"));
}

} // namespace corvane
