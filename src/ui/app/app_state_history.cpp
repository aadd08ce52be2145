// History: finishing or abandoning a revert, and the branch graph. Reverting
// and resetting to an earlier commit belong here too.

#include "ui/app/app_state.h"

#include "ui/app/app_state_support.h"

namespace corvane {

using detail::bindGit;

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
