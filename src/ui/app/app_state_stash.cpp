// Stashes: the stash window, whose commands go through the command runner.

#include "ui/app/app_state.h"

namespace corvane {

namespace {

QCoro::Task<bool> declined()
{
    co_return false;
}

} // namespace

void AppState::showStashDialog()
{
    if (m_busy || !m_repository)
        return;
    StashRequest request;
    request.git = m_git;
    request.repositoryPath = m_repository->path;
    QPointer<AppState> state(this);
    request.runOperation = [state](GitOperation operation) -> QCoro::Task<bool> {
        if (!state)
            return declined();
        return state->runAction(QStringLiteral("operationRunning"), std::move(operation));
    };
    prompter().showStash(std::move(request));
}

} // namespace corvane
