// Opening a repository, reloading it, and the command runner through which
// nearly every git command passes.

#include "ui/app/app_state.h"

#include "core/app/performance_offers.h"
#include "core/app/recent_repositories.h"
#include "ui/app/app_state_support.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <qcorosignal.h>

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

    QElapsedTimer loadClock;
    loadClock.start();
    LoadedRepository loaded = co_await loadRepository(path);
    if (!self)
        co_return;

    if (!loaded.snapshot) {
        update([&] {
            setStatus(loaded.failure, true);
            m_busy = false;
        });
        co_return;
    }
    update([&] {
        adoptSnapshot(std::move(*loaded.snapshot));
        if (remember)
            rememberOpenRepository();
        setStatus(QString(), false);
    });
    co_await saveSettings();
    if (!self)
        co_return;
    update([this] { m_busy = false; });
    // Whether git is worth speeding up shows in the time until the history
    // is on screen too.
    const QString opened = m_repository->path;
    while (!m_repository->historyLoaded) {
        co_await qCoro(this, &AppState::historyStageEnded);
        if (!self || !m_repository || m_repository->path != opened)
            co_return;
    }
    const std::chrono::milliseconds loadTime(loadClock.elapsed());
    co_await offerSpeedUp(opened, loadTime);
}

QCoro::Task<std::optional<PerformanceOffer>> AppState::speedUpFor(QString path)
{
    QPointer<AppState> self(this);
    const QString repository = PerformanceOffers::canonicalRepository(path);
    const PerformanceOffers offers(m_settingsFile.folder());
    const auto stillOpen = [&](PerformanceOffer kind) {
        return !m_performanceOffered.contains({kind, repository}) && !offers.declined(repository, kind);
    };
    const bool commitGraphOpen = stillOpen(PerformanceOffer::CommitGraph);
    const bool manyFilesOpen = stillOpen(PerformanceOffer::ManyFiles);
    if (!commitGraphOpen && !manyFilesOpen)
        co_return std::nullopt;
    const std::shared_ptr<GitService> git = m_git;
    const std::optional<bool> hasGraph = co_await git->hasCommitGraph(path);
    if (!self || !hasGraph)
        co_return std::nullopt;
    // The commit-graph comes first: it changes nothing the user configured.
    if (!*hasGraph && commitGraphOpen)
        co_return PerformanceOffer::CommitGraph;
    if (!manyFilesOpen)
        co_return std::nullopt;
    const qint64 hugeIndexBytes = m_hugeIndexBytes;
    const std::optional<bool> huge = co_await git->isHugeWithoutManyFiles(path, hugeIndexBytes);
    if (!self || !huge || !*huge)
        co_return std::nullopt;
    co_return PerformanceOffer::ManyFiles;
}

QCoro::Task<void> AppState::offerSpeedUp(QString path, std::chrono::milliseconds loadTime)
{
    QPointer<AppState> self(this);
    if (loadTime < m_slowLoadThreshold)
        co_return;
    const std::optional<PerformanceOffer> kind = co_await speedUpFor(path);
    if (!self || !kind)
        co_return;
    // The offer waits for a quiet status line: a command started meanwhile,
    // another repository or a message the user has yet to read come first.
    // The workspace's status line carries no messages, so there the offer
    // is not made (nor used up) until the dashboard shows a load again.
    if (m_busy || !m_repository || m_repository->path != path || !m_statusMessage.isEmpty() || tilingWorkspaceShown())
        co_return;
    m_performanceOffered.insert({*kind, PerformanceOffers::canonicalRepository(path)});
    const QString text = *kind == PerformanceOffer::CommitGraph ? QStringLiteral("commitGraphOffer")
                                                                : QStringLiteral("manyFilesOffer");
    update([&] {
        setStatus(text, false);
        m_performanceOffer = PendingOffer {*kind, path};
    });
}

QCoro::Task<void> AppState::acceptPerformanceOffer()
{
    if (!m_performanceOffer || m_busy || !m_repository || m_repository->path != m_performanceOffer->path)
        co_return;
    // runAction's progress text takes the offer's place in the status line.
    if (m_performanceOffer->kind == PerformanceOffer::CommitGraph) {
        const GitOperation operation = detail::bindGit(m_git, &GitService::writeCommitGraph);
        co_await runAction(QStringLiteral("writingCommitGraph"), operation, QStringLiteral("commitGraphWritten"));
    } else {
        const GitOperation operation = detail::bindGit(m_git, &GitService::enableManyFiles);
        co_await runAction(QStringLiteral("enablingManyFiles"), operation, QStringLiteral("manyFilesEnabled"));
    }
}

QCoro::Task<void> AppState::declinePerformanceOffer()
{
    QPointer<AppState> self(this);
    if (!m_performanceOffer)
        co_return;
    const PendingOffer offer = *m_performanceOffer;
    update([this] { setStatus(QString(), false); });
    const PerformanceOffers offers(m_settingsFile.folder());
    const bool saved = co_await offers.decline(offer.path, offer.kind);
    if (!self || saved)
        co_return;
    update([this] { setStatus(QStringLiteral("commitGraphRefusalNotSaved"), true); });
}

void AppState::adoptSnapshot(snapshot::StateStage stage)
{
    RepositorySnapshot &next = stage.snapshot;
    // A refresh keeps the graph and the recent commits on screen until the
    // new ones are read, rather than flashing empty cards.
    if (m_repository && m_repository->path == next.path && !next.historyLoaded) {
        next.commits = m_repository->commits;
        next.graph = m_repository->graph;
    }
    m_repository = std::make_shared<const RepositorySnapshot>(std::move(next));
    m_historyPlan = std::move(stage.plan);
    ++m_historyGeneration;
    // The top level, which may lie above the folder that was chosen.
    m_pathField = m_repository->path;
    if (!m_repository->historyLoaded)
        loadHistoryStage();
}

void AppState::setHistoryStageHeld(bool held)
{
    m_historyHeld = held;
    if (!held)
        Q_EMIT historyStageReleased();
}

QCoro::Task<void> AppState::loadHistoryStage()
{
    QPointer<AppState> self(this);
    const quint64 generation = m_historyGeneration;
    while (m_historyHeld) {
        co_await qCoro(this, &AppState::historyStageReleased);
        if (!self)
            co_return;
    }
    if (generation != m_historyGeneration || !m_repository) {
        Q_EMIT historyStageEnded();
        co_return;
    }
    // Everything taken from `this` is read before the await.
    const std::shared_ptr<GitService> git = m_git;
    const QString path = m_repository->path;
    const QStringList extra = graphRevisionsFor(path);
    const snapshot::HistoryPlan plan = m_historyPlan;
    ++m_historyStagesRunning;
    // A git that cannot be started leaves an empty history, never a stage
    // that is still "loading" for the rest of the run.
    snapshot::SnapshotHistory history;
    try {
        history = co_await git->loadSnapshotHistory(path, extra, plan);
    } catch (const std::exception &) {
        history = {};
    }
    if (!self)
        co_return;
    --m_historyStagesRunning;
    // A newer snapshot (a reload that overtook this one) has its own stage.
    if (generation == m_historyGeneration && m_repository && m_repository->path == path) {
        update([&] {
            RepositorySnapshot whole = *m_repository;
            snapshot::applyHistory(whole, std::move(history));
            m_repository = std::make_shared<const RepositorySnapshot>(std::move(whole));
        });
    }
    Q_EMIT historyStageEnded();
}

void AppState::rememberOpenRepository()
{
    m_settings.recentRepositories = RecentRepositories::remember(m_repository->path, m_settings.recentRepositories);
}

QCoro::Task<AppState::LoadedRepository> AppState::loadRepository(QString path)
{
    // Everything taken from `this` is read before the await.
    const std::shared_ptr<GitService> git = m_git;
    LoadedRepository loaded;
    try {
        loaded.snapshot = co_await git->loadSnapshotState(path);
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
        } else if (result.cancelled) {
            // The user's own choice is no error; git may have changed
            // something before it stopped, so the repository is read again.
            co_await reloadCurrentRepository(false, QStringLiteral("operationCancelled"));
        } else if (result.signInCancelled) {
            // So is declining to sign in, whatever git made of the missing answer.
            co_await reloadCurrentRepository(false, QStringLiteral("signInCancelled"));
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
