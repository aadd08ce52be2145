// History: the history window, reverting a commit and resetting the branch
// to one, finishing or abandoning a revert, and the branch graph.

#include "ui/app/app_state.h"

#include "ui/app/app_state_support.h"

namespace corvane {

using detail::bindGit;

namespace {

QString shortHash(const QString &hash)
{
    return hash.left(7);
}

} // namespace

void AppState::showHistoryDialog()
{
    if (!m_repository)
        return;
    // The window keeps acting on the repository that was open when it opened.
    const std::shared_ptr<const RepositorySnapshot> repository = m_repository;
    HistoryRequest request;
    request.git = m_git;
    request.repositoryPath = repository->path;
    request.rewritingAllowed = repository->clean && !repository->mergeInProgress && !repository->revertInProgress;
    request.loadPage = [git = m_git, path = repository->path](
                           qint64 skip, int limit) { return git->loadHistory(path, limit, skip); };
    request.searchPage = [git = m_git, path = repository->path](const history::HistoryFilter &filter, qint64 skip,
                             int limit) { return git->searchHistory(path, filter, limit, skip); };
    QPointer<AppState> state(this);
    request.onRevert = [state, repository](GitCommit commit) {
        if (state)
            state->confirmRevert(repository, std::move(commit), CommitActionOrigin::History);
    };
    request.onReset = [state, repository](GitCommit commit) {
        if (state)
            state->confirmRollback(repository, std::move(commit), CommitActionOrigin::History);
    };
    prompter().showHistory(std::move(request));
}

QCoro::Task<void> AppState::confirmRevert(
    std::shared_ptr<const RepositorySnapshot> repository, GitCommit commit, CommitActionOrigin origin)
{
    QPointer<AppState> self(this);
    if (m_busy || !repository)
        co_return;
    std::optional<GitCommitDetails> details;
    QString failure;
    try {
        details = co_await m_git->commitDetails(repository->path, commit.hash);
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    if (!self)
        co_return;
    if (!details) {
        update([&] { setStatus(failure, true); });
        co_return;
    }
    RevertQuestion question;
    question.git = m_git;
    question.repositoryPath = repository->path;
    question.details = *details;
    question.origin = origin;
    const std::optional<RevertChoice> choice = co_await prompter().askToRevert(std::move(question));
    if (!self || !choice)
        co_return;
    if (origin == CommitActionOrigin::History)
        prompter().closeHistory();
    // The full hash from the details: the commit that was shown is the one reverted.
    const GitOperation operation = bindGit(m_git, &GitService::revertCommit, details->commit.hash, choice->mainline);
    co_await runAction(QStringLiteral("operationRunning"), operation);
}

QCoro::Task<void> AppState::confirmRollback(
    std::shared_ptr<const RepositorySnapshot> repository, GitCommit commit, CommitActionOrigin origin)
{
    QPointer<AppState> self(this);
    if (!repository)
        co_return;
    const QString shortened = shortHash(commit.hash);
    ProceedQuestion question;
    question.id = QStringLiteral("reset-branch-dialog");
    question.title = QStringLiteral("resetTheCurrentBranch");
    question.message = QStringLiteral("Ветка «") + repository->currentBranch
        + QStringLiteral("» будет перемещена к коммиту ") + shortened + QStringLiteral(" — ") + commit.subject
        + QStringLiteral(".\n\nВсе более новые коммиты исчезнут из истории этой локальной ветки. Удалённая ветка не "
                         "изменится. Продолжить?");
    question.keep = QStringLiteral("cancel");
    question.confirm = QStringLiteral("resetBranch");
    const bool confirmed = co_await prompter().askToResetBranch(std::move(question), origin);
    if (!self || !confirmed)
        co_return;
    if (origin == CommitActionOrigin::History)
        prompter().closeHistory();
    const GitOperation operation = bindGit(m_git, &GitService::rollbackToCommit, commit.hash);
    co_await runAction(QStringLiteral("Откатываю ветку к ") + shortened + QStringLiteral("…"), operation,
        QStringLiteral("currentBranchMovedToTheSelectedCommit"));
}

QCoro::Task<bool> AppState::continueRevert()
{
    const GitOperation operation = bindGit(m_git, &GitService::continueRevert);
    co_return co_await runAction(QStringLiteral("operationRunning"), operation);
}

QCoro::Task<void> AppState::confirmAbortRevert()
{
    QPointer<AppState> self(this);
    if (m_busy)
        co_return;
    FeatureQuestion question;
    question.title = QStringLiteral("abortRevert");
    question.message = QStringLiteral("abortRevertWarning");
    question.confirm = QStringLiteral("abortRevert");
    const bool confirmed = co_await prompter().confirmFeatureAction(question);
    if (!self || !confirmed)
        co_return;
    const GitOperation operation = bindGit(m_git, &GitService::abortRevert);
    co_await runAction(QStringLiteral("operationRunning"), operation);
}

void AppState::showGraphDialog()
{
    if (!m_repository)
        return;
    prompter().showGraph(m_repository, m_settings.deletedBranches);
}

} // namespace corvane
