// The changes list: staging and unstaging, a file's diff.

#include "ui/app/app_state.h"

#include "ui/app/app_state_support.h"

namespace corvane {

using detail::bindGit;

QCoro::Task<void> AppState::toggleFileStage(GitChange change, bool stage)
{
    // Returns without any status text while another command holds the busy flag, so a click during
    // a running command is simply dropped.
    if (m_busy)
        co_return;
    // Only staging is diverted for a conflict. Unstaging a conflicted file goes straight on to
    // unstageFile below.
    if (stage && change.conflicted()) {
        // Staging a conflicted file means resolving it first.
        co_await showConflictResolver(std::move(change));
        co_return;
    }
    const QString path = change.path;
    if (stage) {
        // bindGit fixes the service and the path into a GitOperation. As the lambda in
        // discardChanges shows, a GitOperation is later called with the repository path, so
        // runAction supplies only that.
        const GitOperation operation = bindGit(m_git, &GitService::stageFile, path);
        co_await runAction(
            QStringLiteral("Добавляю ") + path + QStringLiteral(" в индекс…"), operation, QStringLiteral("fileStaged"));
    } else {
        const GitOperation operation = bindGit(m_git, &GitService::unstageFile, path);
        co_await runAction(QStringLiteral("Убираю ") + path + QStringLiteral(" из индекса…"), operation,
            QStringLiteral("fileUnstaged"));
    }
}

// Hands back runAction's boolean, so a caller can tell whether the whole working tree was staged.
QCoro::Task<bool> AppState::stageAll()
{
    const GitOperation operation = bindGit(m_git, &GitService::stageAll);
    co_return co_await runAction(QStringLiteral("stagingChanges"), operation, QStringLiteral("changesStaged"));
}

QCoro::Task<bool> AppState::unstageAll()
{
    const GitOperation operation = bindGit(m_git, &GitService::unstageAll);
    co_return co_await runAction(QStringLiteral("unstagingChanges"), operation, QStringLiteral("indexCleared"));
}

void AppState::focusCommit()
{
    if (!m_repository)
        return;
    Q_EMIT commitFocusRequested();
}

QCoro::Task<void> AppState::showFileDiff(GitChange change)
{
    // Taken before the first co_await. Every resumption checks it, because the object may be
    // destroyed while diffFile is still running.
    QPointer<AppState> self(this);
    if (!m_repository || m_busy)
        co_return;
    if (change.conflicted()) {
        co_await showConflictResolver(std::move(change));
        co_return;
    }
    // diff stays empty when diffFile throws. If it returns nothing without throwing, failure is
    // still empty and the status line shows only the prefix.
    std::optional<GitFileDiff> diff;
    QString failure;
    try {
        diff = co_await m_git->diffFile(m_repository->path, change);
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    if (!self)
        co_return;
    if (!diff) {
        update([&] { setStatus(QStringLiteral("Не удалось открыть diff: ") + failure, true); });
        co_return;
    }
    // The line-staging callback captures a guarded pointer instead of this, so the diff window
    // never holds a raw AppState. applyLinesAndReload receives that pointer together with the
    // selection.
    const QPointer<AppState> state(this);
    prompter().showChangeDiff(
        change, *diff,
        [state](linestaging::Selection selection) { return applyLinesAndReload(state, std::move(selection)); }, m_git,
        m_repository->path);
}

} // namespace corvane
