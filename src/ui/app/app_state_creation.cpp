// Repositories that are not open yet: cloning one (also a project found by
// the public project search) and creating one in a folder.

#include "ui/app/app_state.h"

#include "core/search/hosting_search_service.h"
#include "ui/app/app_state_support.h"

namespace corvane {

namespace {

// Raised by the creation callback; the creation form shows its text.
class CreationRefused : public GitError {
public:
    using GitError::GitError;
};

// The creation form outlived the root state: nothing can be created.
QCoro::Task<void> creationGone()
{
    throw CreationRefused(QStringLiteral("waitForTheCurrentOperationToFinish"));
    co_return;
}

} // namespace

QCoro::Task<void> AppState::showCloneDialog(QString initialUrl)
{
    QPointer<AppState> self(this);
    const auto askToWait
        = [this] { update([this] { setStatus(QStringLiteral("waitForTheCurrentOperationToFinish"), false); }); };
    if (m_busy) {
        askToWait();
        co_return;
    }

    std::optional<CloneRequest> request;
    std::optional<QString> notShown;
    try {
        request = co_await prompter().askForClone(initialUrl);
    } catch (const std::exception &error) {
        notShown = detail::rawFailureText(error);
    }
    if (!self)
        co_return;
    if (notShown) {
        update([&] { setStatus(QStringLiteral("Не удалось открыть окно клонирования: ") + *notShown, true); });
        co_return;
    }
    if (!request)
        co_return;
    // Another command may have started while the dialog was open.
    if (m_busy) {
        askToWait();
        co_return;
    }

    const QString url = request->url;
    const QString parentFolder = request->parentFolder;
    const QString target = GitService::cloneTargetPath(url, parentFolder);
    const std::shared_ptr<GitService> git = m_git;
    // The progress starts first, so that the views never show the busy
    // state without it.
    const RemoteWatch watch = beginRemoteCommand();
    update([this] {
        m_busy = true;
        setStatus(QStringLiteral("cloningRepository"), false);
    });

    std::optional<QString> failure;
    try {
        const GitResult cloned = co_await git->clone(url, parentFolder, watch);
        if (!self)
            co_return;
        endRemoteCommand();
        if (cloned.cancelled) {
            // The clone removed what it had written; nothing to open.
            update([this] { setStatus(QStringLiteral("operationCancelled"), false); });
        } else if (cloned.signInCancelled) {
            // git removed what it had begun; the user chose not to sign in.
            update([this] { setStatus(QStringLiteral("signInCancelled"), false); });
        } else if (!cloned.ok()) {
            const QString message = cloned.message();
            failure = message.isEmpty() ? QStringLiteral("gitCouldNotCloneTheRepository") : message;
        } else {
            LoadedRepository loaded = co_await loadRepository(target);
            if (!self)
                co_return;
            if (!loaded.snapshot) {
                failure = loaded.failure;
            } else {
                update([&] {
                    adoptSnapshot(std::move(*loaded.snapshot));
                    rememberOpenRepository();
                    setStatus(QStringLiteral("repositoryCloned"), false);
                });
                co_await saveSettings();
                if (!self)
                    co_return;
            }
        }
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    if (!self)
        co_return;
    endRemoteCommand();
    if (failure)
        update([&] { setStatus(*failure, true); });
    update([this] { m_busy = false; });
}

QCoro::Task<void> AppState::showProjectSearchDialog()
{
    QPointer<AppState> self(this);
    if (m_busy)
        co_return;
    const std::optional<QString> url = co_await prompter().askForProjectToClone(m_search);
    if (!self || !url)
        co_return;
    co_await showCloneDialog(*url);
}

QCoro::Task<void> AppState::showInitDialog()
{
    if (m_busy)
        co_return;
    QPointer<AppState> state(this);
    const CreateRepositoryAction create
        = [state](QString folder, QString initialBranch, StarterFiles files, bool createInitialCommit) {
              if (!state)
                  return creationGone();
              return state->createRepository(
                  std::move(folder), std::move(initialBranch), std::move(files), createInitialCommit);
          };
    co_await prompter().showRepositoryCreation(create);
}

QCoro::Task<void> AppState::createRepository(
    QString folder, QString initialBranch, StarterFiles files, bool createInitialCommit)
{
    QPointer<AppState> self(this);
    if (m_busy)
        throw CreationRefused(QStringLiteral("waitForTheCurrentOperationToFinish"));
    const std::shared_ptr<GitService> git = m_git;
    update([this] { m_busy = true; });

    // The busy flag is cleared on every way out, a failure included; the
    // failure itself goes on to the creation form.
    std::exception_ptr failed;
    try {
        const InitRepositoryOutcome outcome
            = co_await git->initRepository(folder, initialBranch, std::move(files), createInitialCommit);
        if (!self)
            co_return;
        const bool partial = std::holds_alternative<GitInitResult>(outcome);
        const GitResult &result = partial ? std::get<GitInitResult>(outcome) : std::get<GitResult>(outcome);
        if (!result.ok() && !partial)
            throw CreationRefused(result.message());

        LoadedRepository loaded = co_await loadRepository(folder);
        if (!self)
            co_return;
        if (!loaded.snapshot)
            throw CreationRefused(loaded.failure);
        const QString message = result.ok() ? QString() : result.message();
        update([&] {
            adoptSnapshot(std::move(*loaded.snapshot));
            rememberOpenRepository();
            setStatus(message, !message.isEmpty());
        });
        co_await saveSettings();
        if (!self)
            co_return;
    } catch (...) {
        failed = std::current_exception();
    }
    if (self)
        update([this] { m_busy = false; });
    if (failed)
        std::rethrow_exception(failed);
}

} // namespace corvane
