// History: the history window, reverting or cherry-picking a commit and
// resetting the branch to one, finishing or abandoning a revert or a
// cherry-pick, and the branch graph.

#include "ui/app/app_state.h"

#include "ui/app/app_state_support.h"

namespace corvane {

using detail::bindGit;

namespace {

// Keeps the first seven characters. A shorter string is returned whole.
QString shortHash(const QString &hash)
{
    return hash.left(7);
}

} // namespace

// Opens the history window with paging, search and the three commit actions. All of them are bound
// to the snapshot open now, not to whatever is open later.
void AppState::showHistoryDialog()
{
    if (!m_repository)
        return;
    // The window keeps acting on the repository that was open when it opened.
    const std::shared_ptr<const RepositorySnapshot> repository = m_repository;
    HistoryRequest request;
    request.git = m_git;
    request.repositoryPath = repository->path;
    // Rewriting is allowed only for a clean tree with no merge, revert or cherry-pick under way.
    // This is judged once, when the window opens.
    request.rewritingAllowed = repository->clean && !repository->operationInProgress();
    // The page callbacks take skip before limit, while loadHistory and searchHistory take limit
    // before skip.
    request.loadPage = [git = m_git, path = repository->path](
                           qint64 skip, int limit) { return git->loadHistory(path, limit, skip); };
    request.searchPage = [git = m_git, path = repository->path](const history::HistoryFilter &filter, qint64 skip,
                             int limit) { return git->searchHistory(path, filter, limit, skip); };
    QPointer<AppState> state(this);
    // Each action captures a guarded pointer and the snapshot. Once AppState is gone a click does
    // nothing. The returned task is not awaited by the window.
    request.onRevert = [state, repository](GitCommit commit) {
        if (state)
            state->confirmRevert(repository, std::move(commit), CommitActionOrigin::History);
    };
    request.onReset = [state, repository](GitCommit commit) {
        if (state)
            state->confirmRollback(repository, std::move(commit), CommitActionOrigin::History);
    };
    request.onCherryPick = [state, repository](GitCommit commit) {
        if (state)
            state->confirmCherryPick(repository, std::move(commit), CommitActionOrigin::History);
    };
    prompter().showHistory(std::move(request));
}

// Returns the commit's details, or puts the failure text in the status line and returns nothing.
// Only std::exception is caught here.
QCoro::Task<std::optional<GitCommitDetails>> AppState::detailsOrStatus(QString path, QString hash)
{
    QPointer<AppState> self(this);
    QString failure;
    try {
        // The successful path returns from inside the try block, so the code after it runs only on
        // failure.
        co_return co_await m_git->commitDetails(path, hash);
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    if (self)
        update([&] { setStatus(failure, true); });
    co_return std::nullopt;
}

// Fetches the details, asks how to revert, closes the history window when the request came from
// there, then runs the revert with the mainline the dialog chose.
QCoro::Task<void> AppState::confirmRevert(
    std::shared_ptr<const RepositorySnapshot> repository, GitCommit commit, CommitActionOrigin origin)
{
    QPointer<AppState> self(this);
    // The busy flag is checked once, before the two awaits that follow.
    if (m_busy || !repository)
        co_return;
    // The path comes from the snapshot passed in, which is the repository the window was opened
    // for.
    const std::optional<GitCommitDetails> details = co_await detailsOrStatus(repository->path, commit.hash);
    if (!self || !details)
        co_return;
    RevertQuestion question;
    question.git = m_git;
    question.repositoryPath = repository->path;
    question.details = *details;
    question.origin = origin;
    const std::optional<RevertChoice> choice = co_await prompter().askToRevert(std::move(question));
    if (!self || !choice)
        co_return;
    // The history window is closed only after the user confirmed, so cancelling leaves it open.
    if (origin == CommitActionOrigin::History)
        prompter().closeHistory();
    // The full hash from the details: the commit that was shown is the one reverted.
    const GitOperation operation = bindGit(m_git, &GitService::revertCommit, details->commit.hash, choice->mainline);
    co_await runAction(QStringLiteral("operationRunning"), operation);
}

QCoro::Task<void> AppState::confirmCherryPick(
    std::shared_ptr<const RepositorySnapshot> repository, GitCommit commit, CommitActionOrigin origin)
{
    QPointer<AppState> self(this);
    if (m_busy || !repository)
        co_return;
    const std::optional<GitCommitDetails> details = co_await detailsOrStatus(repository->path, commit.hash);
    if (!self || !details)
        co_return;
    // A merge commit carries its changes against its first parent: what the
    // merged branch brought in.
    const bool merge = details->parents.size() >= 2;
    // %1 is the short hash, %2 the subject and %3 the branch name taken from the snapshot.
    const QString sentence = merge
        ? QStringLiteral("Изменения merge-коммита %1 — %2 относительно его первого родителя будут перенесены в ветку "
                         "«%3» новым коммитом.")
        : QStringLiteral("Изменения коммита %1 — %2 будут перенесены в ветку «%3» новым коммитом.");
    ProceedQuestion question;
    question.id = QStringLiteral("cherry-pick-dialog");
    question.title = QStringLiteral("cherryPickTitle");
    question.message
        = sentence.arg(shortHash(details->commit.hash), details->commit.subject, repository->currentBranch);
    question.keep = QStringLiteral("cancel");
    question.confirm = QStringLiteral("cherryPickShort");
    question.emphasis = ProceedQuestion::Emphasis::Filled;
    const bool confirmed = co_await prompter().askToCherryPick(std::move(question), origin);
    if (!self || !confirmed)
        co_return;
    if (origin == CommitActionOrigin::History)
        prompter().closeHistory();
    // A merge commit with two or more parents is picked against parent 1. Any other commit passes
    // no mainline.
    const std::optional<int> mainline = merge ? std::optional<int>(1) : std::nullopt;
    const GitOperation operation = bindGit(m_git, &GitService::cherryPickCommit, details->commit.hash, mainline);
    co_await runAction(QStringLiteral("operationRunning"), operation, QStringLiteral("cherryPickCommitDone"));
}

// Continues without asking and returns runAction's result.
QCoro::Task<bool> AppState::continueCherryPick()
{
    const GitOperation operation = bindGit(m_git, &GitService::continueCherryPick);
    co_return co_await runAction(QStringLiteral("operationRunning"), operation);
}

// Not a coroutine itself: it returns confirmThenRun's task directly, so nothing runs until the
// caller awaits it.
QCoro::Task<void> AppState::confirmAbortCherryPick()
{
    const GitOperation operation = bindGit(m_git, &GitService::abortCherryPick);
    return confirmThenRun(QStringLiteral("abortCherryPick"), QStringLiteral("abortCherryPickWarning"), operation);
}

// Asks before moving the branch to the commit, closes the history window when the request came
// from there, then runs the rollback. The hash and subject come from the commit passed in, not
// from fetched details.
QCoro::Task<void> AppState::confirmRollback(
    std::shared_ptr<const RepositorySnapshot> repository, GitCommit commit, CommitActionOrigin origin)
{
    QPointer<AppState> self(this);
    if (!repository)
        co_return;
    // The same short hash appears in the question and in the progress text.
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
    const GitOperation operation = bindGit(m_git, &GitService::abortRevert);
    return confirmThenRun(QStringLiteral("abortRevert"), QStringLiteral("abortRevertWarning"), operation);
}

// Used for abandoning a revert or a cherry-pick. The user must confirm before the operation runs
// under the shared progress text.
QCoro::Task<void> AppState::confirmThenRun(QString action, QString warning, GitOperation operation)
{
    QPointer<AppState> self(this);
    if (m_busy)
        co_return;
    FeatureQuestion question;
    // The action text serves both as the dialog title and as the confirm button.
    question.title = action;
    question.message = warning;
    question.confirm = action;
    const bool confirmed = co_await prompter().confirmFeatureAction(question);
    if (!self || !confirmed)
        co_return;
    co_await runAction(QStringLiteral("operationRunning"), operation);
}

// Forwards only the hash to checkoutDetached, and returns its task unawaited.
QCoro::Task<void> AppState::checkoutCommit(GitCommit commit)
{
    return checkoutDetached(commit.hash);
}

// Opens the branch graph with cherry-pick and checkout actions. Cherry-pick is bound to the
// snapshot open now, while checkout acts on whatever is current.
void AppState::showGraphDialog()
{
    if (!m_repository)
        return;
    QPointer<AppState> state(this);
    const std::shared_ptr<const RepositorySnapshot> repository = m_repository;
    GraphActions actions;
    // Passes no origin, so confirmCherryPick uses the default from its declaration, and the
    // history window is not closed.
    actions.cherryPick = [state, repository](const GitCommit &commit) {
        if (state)
            state->confirmCherryPick(repository, commit);
    };
    actions.checkout = [state](const GitCommit &commit) {
        if (state)
            state->checkoutCommit(commit);
    };
    // The graph also receives the deleted branches kept in the settings.
    prompter().showGraph(m_repository, m_settings.deletedBranches, std::move(actions));
}

} // namespace corvane
