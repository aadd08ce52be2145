// Opening a repository, reloading it, and the command runner through which
// nearly every git command passes.

#include "ui/app/app_state.h"

#include "core/app/recent_repositories.h"
#include "ui/app/app_state_support.h"

#include <QFileInfo>

namespace corvane {

QCoro::Task<void> AppState::pickRepository()
{
    QPointer<AppState> self(this);
    if (m_busy)
        co_return;
    QString start = m_repository ? m_repository->path : m_pathField.trimmed();
    if (!start.isEmpty() && !QFileInfo(start).isDir())
        start.clear();
    const std::optional<QString> chosen = co_await prompter().chooseFolder(QStringLiteral("chooseFolder"), start);
    if (!self || !chosen || chosen->isEmpty())
        co_return;
    m_pathField = *chosen;
    co_await openRepository(*chosen, true);
}

QCoro::Task<void> AppState::openRepository(QString path, bool remember)
{
    QPointer<AppState> self(this);
    path = path.trimmed();
    if (path.isEmpty() || m_busy)
        co_return;
    update([this] {
        m_busy = true;
        setStatus(QStringLiteral("openingRepository"), false);
    });

    LoadedRepository loaded = co_await loadRepository(path);
    if (!self)
        co_return;

    if (loaded.snapshot) {
        update([&] {
            adoptSnapshot(std::move(*loaded.snapshot));
            if (remember)
                m_settings.recentRepositories
                    = RecentRepositories::remember(m_repository->path, m_settings.recentRepositories);
            setStatus(QString(), false);
        });
        co_await saveSettings();
        if (!self)
            co_return;
    } else {
        update([&] { setStatus(loaded.failure, true); });
    }
    update([this] { m_busy = false; });
}

void AppState::adoptSnapshot(RepositorySnapshot snapshot)
{
    m_repository = std::make_shared<const RepositorySnapshot>(std::move(snapshot));
    // The top level, which may lie above the folder that was chosen.
    m_pathField = m_repository->path;
}

QCoro::Task<AppState::LoadedRepository> AppState::loadRepository(QString path)
{
    // Everything taken from `this` is read before the await.
    const std::shared_ptr<GitService> git = m_git;
    const QStringList extra = graphRevisionsFor(path);
    LoadedRepository loaded;
    try {
        loaded.snapshot = co_await git->load(path, extra);
    } catch (const std::exception &error) {
        loaded.failure = failureText(error);
    }
    co_return loaded;
}

QCoro::Task<void> AppState::removeRecentRepository(QString path)
{
    QPointer<AppState> self(this);
    const QString normalized = RecentRepositories::normalize(path);
    update([&] {
        m_settings.recentRepositories.removeIf(
            [&](const QString &entry) { return RecentRepositories::normalize(entry) == normalized; });
    });
    co_await saveSettings();
}

QCoro::Task<void> AppState::refresh()
{
    if (!m_repository)
        co_return;
    const QString path = m_repository->path;
    co_await openRepository(path, false);
}

QCoro::Task<void> AppState::reloadCurrentRepository(bool isError, QString message)
{
    QPointer<AppState> self(this);
    if (!m_repository)
        co_return;
    const QString path = m_repository->path;
    LoadedRepository loaded = co_await loadRepository(path);
    if (!self)
        co_return;
    if (loaded.snapshot) {
        update([&] {
            adoptSnapshot(std::move(*loaded.snapshot));
            setStatus(message, isError);
        });
        co_await saveSettings();
    } else {
        update([&] {
            setStatus(message + QStringLiteral("\n") + QStringLiteral("Не удалось обновить состояние репозитория: ")
                    + loaded.failure,
                true);
        });
    }
}

QCoro::Task<bool> AppState::runAction(QString progress, GitOperation operation, QString success)
{
    QPointer<AppState> self(this);
    if (!m_repository || m_busy)
        co_return false;
    const QString path = m_repository->path;
    update([&] {
        m_busy = true;
        setStatus(progress, false);
    });

    bool succeeded = false;
    std::optional<QString> thrown;
    try {
        const GitResult result = co_await operation(path);
        if (!self)
            co_return false;
        succeeded = result.ok();
        if (succeeded) {
            co_await reloadCurrentRepository(false, success);
        } else {
            const QString failure = result.message();
            const QString message = failure.isEmpty() ? QStringLiteral("theCommandFailed") : failure;
            co_await reloadCurrentRepository(true, message);
        }
    } catch (const std::exception &error) {
        // A command's failure is shown exactly as worded.
        thrown = detail::rawFailureText(error);
    }
    if (!self)
        co_return false;
    if (thrown) {
        succeeded = false;
        update([&] { setStatus(*thrown, true); });
    }
    update([this] { m_busy = false; });
    co_return succeeded;
}

} // namespace corvane
