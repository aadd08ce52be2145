// What the tiling workspace runs through the root state: its guarded tool
// actions, its commands, and the notification of a new error while the
// status line is not on screen.

#include "ui/app/app_state.h"

#include <exception>

namespace corvane {

QCoro::Task<GitResult> AppState::runExclusive(std::function<QCoro::Task<GitResult>()> action)
{
    QPointer<AppState> self(this);
    if (m_busy || !action)
        co_return GitResult::refusal(QStringLiteral("busy"), 1);
    update([this] { m_busy = true; });
    GitResult result;
    std::exception_ptr failure;
    try {
        result = co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    // The flag comes down whatever happened, or no command could run again.
    if (self)
        update([this] { m_busy = false; });
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

QCoro::Task<bool> AppState::runToolOperation(GitOperation operation)
{
    co_return co_await runAction(QStringLiteral("operationRunning"), std::move(operation));
}

QList<DeletedBranchEvent> AppState::deletedBranchesOfOpenRepository() const
{
    QList<DeletedBranchEvent> events;
    if (!m_repository)
        return events;
    for (const DeletedBranchEvent &event : m_settings.deletedBranches) {
        if (event.repository == m_repository->path)
            events.append(event);
    }
    return events;
}

void AppState::addRecentError(const QString &message)
{
    appendRecentError(m_recentErrors, m_errorCount, message);
    if (!tilingWorkspaceShown())
        return;
    // Announced once the change that logged it is on screen, and only while
    // the workspace still is.
    const QString logged = m_recentErrors.first().message;
    afterNextFrame([this, logged] {
        if (!tilingWorkspaceShown())
            return;
        QPointer<AppState> self(this);
        prompter().announceTilingError(logged, [self] {
            if (self)
                self->showErrorLog();
        });
    });
}

} // namespace corvane
