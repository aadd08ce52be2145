// Start-up: settings, consent, the git check, the commit author, then the
// repository to show first and a probe of its SSH remote.

#include "ui/app/app_state.h"

#include "core/app/legal_documents.h"
#include "core/app/onboarding_store.h"

namespace corvane {

QCoro::Task<void> AppState::initialize(std::optional<QString> requestedPath)
{
    QPointer<AppState> self(this);
    restoreSettings();

    bool acceptedNow = false;
    const OnboardingStore store;
    if (!store.isAccepted(QString::fromLatin1(LegalDocuments::currentRevision))) {
        const std::optional<ConsentResult> consent = co_await prompter().askForConsent();
        if (!self)
            co_return;
        if (!consent) {
            Q_EMIT quitRequested();
            co_return;
        }
        acceptedNow = *consent == ConsentResult::Accepted;
    }

    const GitResult check = co_await m_git->checkGitInstallation();
    if (!self)
        co_return;
    if (!check.ok()) {
        update([this] {
            m_startupReady = true;
            setStatus(QStringLiteral("gitIsNotInstalledOrWasNotFound"), true);
        });
        afterNextFrame([this] { prompter().showStartupGuide(std::nullopt); });
        co_return;
    }

    if (acceptedNow) {
        co_await prompter().askForIdentity(m_git);
        if (!self)
            co_return;
    }

    update([this] { m_startupReady = true; });

    // A folder named on the command line counts as chosen by the user; the
    // last repository is only reopened.
    const bool requested = requestedPath && !requestedPath->trimmed().isEmpty();
    const QString path = requested ? requestedPath->trimmed() : m_pathField.trimmed();
    if (path.isEmpty())
        co_return;
    if (requested)
        m_pathField = path;
    co_await openRepository(path, requested);
    if (!self)
        co_return;
    const std::optional<GitSshCheck> ssh = co_await m_git->checkSshRemote(path);
    if (!self)
        co_return;
    if (ssh && !ssh->result.ok()) {
        update([&] {
            setStatus(QStringLiteral("Не удалось проверить SSH-доступ к ") + ssh->host + QStringLiteral("."), true);
        });
        const GitSshCheck check = *ssh;
        afterNextFrame([this, check] { prompter().showStartupGuide(check); });
    }
}

} // namespace corvane
