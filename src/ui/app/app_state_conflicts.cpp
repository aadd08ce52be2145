// Conflicted files: the resolver, opened from the changes list for a file
// that a merge or revert left conflicted.

#include "ui/app/app_state.h"

#include "ui/common/ui_text.h"

namespace corvane {

QCoro::Task<void> AppState::showConflictResolver(GitChange change)
{
    // Without a window there is nowhere to resolve.
    if (m_busy || !m_repository || !m_prompts)
        co_return;
    QPointer<AppState> self(this);
    // The resolver writes and stages the file itself; no other command may
    // change the repository under it. The status line stays as it was.
    update([this] { m_busy = true; });
    ConflictRequest request;
    request.git = m_git;
    request.repositoryPath = m_repository->path;
    request.path = change.path;
    bool resolved = false;
    try {
        resolved = co_await m_prompts->resolveConflict(std::move(request));
    } catch (...) {
        // A resolver that failed resolved nothing; the reload shows what is.
    }
    if (!self)
        co_return;
    if (resolved) {
        // Chosen among the three languages now, like the merge texts.
        const QString message = uiText(QStringLiteral("conflictResolvedAndStaged"));
        co_await reloadCurrentRepository(false, message);
    } else {
        co_await reloadCurrentRepository(m_statusIsError, m_statusMessage);
    }
    if (!self)
        co_return;
    update([this] { m_busy = false; });
}

} // namespace corvane
