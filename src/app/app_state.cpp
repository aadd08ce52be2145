/*
 * Holds the application's settings, open repository snapshot, status text, busy flag and error
 * log, and runs every git action for the window. Each mutation goes through update(), which
 * applies the change, logs any newly raised error status and emits changed() once, so listeners
 * always see a finished state. Coroutines keep a QPointer to this object and return after any
 * co_await that finds it destroyed. Git commands pass through runAction, which sets the busy flag,
 * runs the command, reloads the repository with a success or failure status and clears the flag.
 * initialize restores settings, asks for consent, checks git and then opens the remembered path.
 */
#include "app/app_state.h"

#include "app/legal_documents.h"
#include "app/localization.h"
#include "app/onboarding_store.h"
#include "app/recent_repositories.h"
#include "search/hosting_search_service.h"
#include "views/dialogs.h"
#include "views/keyboard_dialog.h"
#include "views/ui_text.h"

#include <QDir>

#include <algorithm>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <qcorosignal.h>

namespace corvane {

namespace {

const QString kExceptionPrefix = QStringLiteral("Exception: ");

// Removes only the first occurrence, wherever it stands; for example "Error: Exception: bad ref"
// becomes "Error: bad ref", and text without the prefix is returned unchanged.
QString withoutExceptionPrefix(QString text)
{
    const qsizetype at = text.indexOf(kExceptionPrefix);
    if (at >= 0)
        text.remove(at, kExceptionPrefix.size());
    return text;
}

}  // namespace

// The git service is held by shared pointer so command lambdas can capture their own copy. The
// search service is parented to this object.
AppState::AppState(QObject *parent)
    : QObject(parent)
    , m_git(std::make_shared<GitService>())
    , m_search(new HostingSearchService(this))
    , m_platformLocale(QLocale::system())
{
    // Sets the process language flags from the system locale before any stored preference is read;
    // restoreSettings applies the stored one later.
    applyLanguageFlags();
}

AppState::~AppState()
{
    // The search service is disposed explicitly here, before Qt deletes it as a child.
    m_search->dispose();
}

// --- derived values ---------------------------------------------------------

bool AppState::dark() const
{
    // A stored preference wins; with none, the value reported by the platform is used.
    return m_settings.darkPreference.value_or(m_platformDark);
}

bool AppState::english() const
{
    // A stored preference decides outright, so a stored "ru" makes both english() and ukrainian()
    // false whatever the system locale is.
    if (m_settings.languagePreference)
        return *m_settings.languagePreference == QLatin1String("en");
    return languageOf(m_platformLocale) == Language::English;
}

bool AppState::ukrainian() const
{
    if (m_settings.languagePreference)
        return *m_settings.languagePreference == QLatin1String("uk");
    return languageOf(m_platformLocale) == Language::Ukrainian;
}

QString AppState::localeCode() const
{
    // When neither check holds the code is "ru", so any stored preference other than "en" or "uk"
    // also gives "ru".
    return english() ? QStringLiteral("en") : ukrainian() ? QStringLiteral("uk") : QStringLiteral("ru");
}

void AppState::applyLanguageFlags()
{
    AppLanguage::setProcessFlags(english(), ukrainian());
}

// --- platform and preferences ----------------------------------------------

void AppState::setPlatformDark(bool dark)
{
    // An unchanged value returns early so no changed() signal is emitted.
    if (m_platformDark == dark)
        return;
    update([&] { m_platformDark = dark; });
}

void AppState::setPlatformLocale(const QLocale &locale)
{
    // The locale is recorded even while a preference overrides it, so clearing the preference
    // later falls back to the current system locale.
    m_platformLocale = locale;
    // With a preference set the flags cannot change, so no update or signal is needed.
    if (m_settings.languagePreference)
        return;
    update([this] { applyLanguageFlags(); });
}

void AppState::setDarkPreference(std::optional<bool> dark)
{
    update([&] { m_settings.darkPreference = dark; });
}

void AppState::setLanguagePreference(std::optional<QString> language)
{
    update([&] {
        m_settings.languagePreference = std::move(language);
        // The flags are recomputed inside the same update, so changed() listeners already see the
        // new language.
        applyLanguageFlags();
    });
}

void AppState::setTilingMode(bool on)
{
    update([&] { m_settings.tilingMode = on; });
}

// --- state changes ------------------------------------------------------------

void AppState::update(const std::function<void()> &change)
{
    // The previous status is kept so an error is logged only when it is new. Setting error "x"
    // over error "x" logs nothing; error "x" over info "x" or over error "y" logs it.
    const QString oldMessage = m_statusMessage;
    const bool oldError = m_statusIsError;
    change();
    if (m_statusIsError && !m_statusMessage.isEmpty() && !(oldError && oldMessage == m_statusMessage))
        appendRecentError(m_recentErrors, m_errorCount, m_statusMessage);
    // Emitted after every update, even when the change altered nothing.
    Q_EMIT changed();
}

void AppState::setStatus(const QString &message, bool isError)
{
    // Only writes the fields; callers wrap it in update() so logging and the signal follow.
    m_statusMessage = message;
    m_statusIsError = isError;
}

void AppState::afterNextFrame(std::function<void()> work)
{
    // A zero-delay single shot runs the work on a later pass of the event loop; because this
    // object is the context, the call is dropped if it is destroyed first.
    QTimer::singleShot(0, this, std::move(work));
}

QString AppState::failureText(const std::exception &error)
{
    // A GitError's own message is preferred over what().
    if (const auto *gitError = dynamic_cast<const GitError *>(&error))
        return withoutExceptionPrefix(gitError->message());
    return withoutExceptionPrefix(QString::fromUtf8(error.what()));
}

bool AppState::isNonFastForwardError(const QString &text)
{
    const QString lower = text.toLower();
    // Compares in lower case; English wording, "rejected" together with "fast-forward", or the
    // Russian git phrases all count.
    return lower.contains(QLatin1String("non-fast-forward")) || lower.contains(QLatin1String("non fast-forward"))
           || (lower.contains(QLatin1String("rejected")) && lower.contains(QLatin1String("fast-forward")))
           || (lower.contains(QStringLiteral("не удалось отправить")) && lower.contains(QStringLiteral("быстрее")));
}

// --- settings -------------------------------------------------------------------

void AppState::restoreSettings()
{
    const std::optional<StoredSettings> stored = m_settingsFile.read();
    // Without stored settings the defaults and the path field stay untouched.
    if (!stored)
        return;
    update([&] {
        m_settings = *stored;
        // Duplicates in the stored recent list are removed on load.
        m_settings.recentRepositories = RecentRepositories::unique(m_settings.recentRepositories);
        applyLanguageFlags();
    });
    // Only a non-empty last path fills the path field; initialize opens it later.
    if (stored->lastPath && !stored->lastPath->isEmpty())
        m_pathField = *stored->lastPath;
}

StoredSettings AppState::settingsToSave() const
{
    StoredSettings out = m_settings;
    // The last path comes from the open repository, not the path field; with no repository open it
    // is cleared.
    out.lastPath = m_repository ? std::optional<QString>(m_repository->path) : std::nullopt;
    return out;
}

QCoro::Task<void> AppState::saveSettings()
{
    // The settings are copied before suspending, so changes made while the save is pending do not
    // alter what is written.
    const StoredSettings snapshot = settingsToSave();
    co_await m_settingsFile.save(snapshot);
}

QStringList AppState::graphRevisionsFor(const QString &path) const
{
    return graphRevisionsForPath(m_settings.deletedBranches, path);
}

// --- start-up ---------------------------------------------------------------------

QCoro::Task<void> AppState::initialize()
{
    // This object may be destroyed while the coroutine is suspended, so self is checked after
    // every co_await before members are touched.
    QPointer<AppState> self(this);
    restoreSettings();

    bool acceptedNow = false;
    const OnboardingStore store;
    // Consent is asked only when the current document revision has not been accepted. A dismissed
    // dialog quits the application; only an Accepted result sets acceptedNow.
    if (!store.isAccepted(QString::fromLatin1(LegalDocuments::currentRevision))) {
        const std::optional<ConsentResult> consent = co_await showConsentDialog(m_dialogParent);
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
    // When git is missing, startup is still marked ready so the window unlocks, and the guide
    // opens after the next frame with no SSH detail.
    if (!check.ok()) {
        update([this] {
            m_startupReady = true;
            setStatus(QStringLiteral("gitIsNotInstalledOrWasNotFound"), true);
        });
        afterNextFrame([this] { showStartupGuide(m_dialogParent, std::nullopt); });
        co_return;
    }

    // The identity dialog is shown only right after a fresh acceptance.
    if (acceptedNow) {
        co_await showGitIdentityDialog(m_dialogParent, m_git);
        if (!self)
            co_return;
    }

    update([this] { m_startupReady = true; });

    const QString path = m_pathField.trimmed();
    if (path.isEmpty())
        co_return;
    co_await openRepository(path, false);
    if (!self)
        co_return;
    const std::optional<GitSshCheck> ssh = co_await m_git->checkSshRemote(path);
    if (!self)
        co_return;
    if (ssh && !ssh->result.ok()) {
        update([&] { setStatus(QStringLiteral("Не удалось проверить SSH-доступ к ") + ssh->host + QStringLiteral("."), true); });
        // The check is copied so the deferred lambda does not refer to the coroutine's local
        // optional.
        const GitSshCheck check = *ssh;
        afterNextFrame([this, check] { showStartupGuide(m_dialogParent, check); });
    }
}

// --- opening and reloading ----------------------------------------------------------

QCoro::Task<void> AppState::pickRepository()
{
    QPointer<AppState> self(this);
    // While another action runs, picking a folder does nothing.
    if (m_busy)
        co_return;
    QString start = m_repository ? m_repository->path : m_pathField.trimmed();
    // A start path that is not a directory is dropped so the dialog opens at its default location.
    if (!start.isEmpty() && !QFileInfo(start).isDir())
        start.clear();

    QPointer<QFileDialog> chooser = new QFileDialog(m_dialogParent, uiText(QStringLiteral("chooseFolder")), start);
    chooser->setObjectName(QStringLiteral("folder-chooser"));
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly, true);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    // Deleting on close is off so the dialog outlives finished() long enough to read its result
    // and selection; it is removed with deleteLater afterwards.
    chooser->setAttribute(Qt::WA_DeleteOnClose, false);
    chooser->open();
    co_await qCoro(chooser.data(), &QDialog::finished);
    // The QPointer catches the dialog being deleted with its parent while the coroutine waited.
    if (!self || !chooser)
        co_return;
    const bool accepted = chooser->result() == QDialog::Accepted;
    const QStringList chosen = chooser->selectedFiles();
    chooser->deleteLater();
    if (!accepted || chosen.isEmpty())
        co_return;
    m_pathField = chosen.first();
    co_await openRepository(chosen.first(), true);
}

QCoro::Task<void> AppState::openRepository(QString path, bool remember)
{
    QPointer<AppState> self(this);
    path = path.trimmed();
    // An empty path or a running action makes the call a no-op; only one action runs at a time.
    if (path.isEmpty() || m_busy)
        co_return;
    update([this] {
        m_busy = true;
        setStatus(QStringLiteral("openingRepository"), false);
    });

    std::optional<RepositorySnapshot> loaded;
    QString failure;
    try {
        // A failed load arrives as an exception, leaving loaded empty and the failure text set for
        // the status.
        loaded = co_await m_git->load(path, graphRevisionsFor(path));
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    if (!self)
        co_return;

    if (loaded) {
        update([&] {
            m_repository = std::make_shared<const RepositorySnapshot>(std::move(*loaded));
            m_pathField = m_repository->path;
            if (remember)
                m_settings.recentRepositories =
                    RecentRepositories::remember(m_repository->path, m_settings.recentRepositories);
            setStatus(QString(), false);
        });
        // Settings are saved only after a successful load, recording the new last path and recent
        // list.
        co_await saveSettings();
        if (!self)
            co_return;
    } else {
        update([&] { setStatus(failure, true); });
    }
    // The busy flag is cleared in both branches, unless the object was destroyed during the save.
    update([this] { m_busy = false; });
}

QCoro::Task<void> AppState::removeRecentRepository(QString path)
{
    QPointer<AppState> self(this);
    // Entries are compared after normalization, so every spelling of the same path is removed.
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
    std::optional<RepositorySnapshot> loaded;
    QString failure;
    try {
        loaded = co_await m_git->load(path, graphRevisionsFor(path));
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    if (!self)
        co_return;
    if (loaded) {
        update([&] {
            m_repository = std::make_shared<const RepositorySnapshot>(std::move(*loaded));
            m_pathField = m_repository->path;
            setStatus(message, isError);
        });
        co_await saveSettings();
    } else {
        update([&] {
            // On a failed reload, the action's own message is kept and the reload failure is
            // appended, and the status is always an error.
            setStatus(message + QStringLiteral("\n") + QStringLiteral("Не удалось обновить состояние репозитория: ")
                          + failure,
                      true);
        });
    }
}

// --- the command runner ---------------------------------------------------------------

QCoro::Task<bool> AppState::runAction(QString progress, GitOperation operation, QString success)
{
    QPointer<AppState> self(this);
    // Returns false, as for a failure, when no repository is open or another action is running.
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
        // The command receives the path captured before the action began, even if the repository
        // changes meanwhile.
        const GitResult result = co_await operation(path);
        if (!self)
            co_return false;
        succeeded = result.ok();
        if (succeeded) {
            co_await reloadCurrentRepository(false, success);
        } else {
            const QString message = result.message();
            // An empty failure message is replaced by the generic key so the status is never a
            // blank error.
            co_await reloadCurrentRepository(true, message.isEmpty() ? QStringLiteral("theCommandFailed") : message);
        }
    } catch (const std::exception &error) {
        // The text of what() loses its prefix; a GitError's own message replaces it as is.
        thrown = withoutExceptionPrefix(QString::fromUtf8(error.what()));
        if (const auto *gitError = dynamic_cast<const GitError *>(&error))
            thrown = gitError->message();
    }
    if (!self)
        co_return false;
    if (thrown) {
        // Any exception, including one after a successful command, turns the result into a
        // failure.
        succeeded = false;
        update([&] { setStatus(*thrown, true); });
    }
    update([this] { m_busy = false; });
    co_return succeeded;
}

QCoro::Task<void> AppState::toggleFileStage(GitChange change, bool stage)
{
    if (m_busy)
        co_return;
    // Staging a conflicted file is ignored without any status change.
    if (stage && change.conflicted()) {
        // The conflict resolver arrives with its own flow.
        co_return;
    }
    const QString path = change.path;
    // The lambdas capture this copy of the git service pointer rather than this object.
    auto git = m_git;
    if (stage) {
        co_await runAction(QStringLiteral("Добавляю ") + path + QStringLiteral(" в индекс…"),
                           [git, path](QString repo) { return git->stageFile(std::move(repo), path); },
                           QStringLiteral("fileStaged"));
    } else {
        co_await runAction(QStringLiteral("Убираю ") + path + QStringLiteral(" из индекса…"),
                           [git, path](QString repo) { return git->unstageFile(std::move(repo), path); },
                           QStringLiteral("fileUnstaged"));
    }
}

QCoro::Task<bool> AppState::commitDraft(QString message)
{
    message = message.trimmed();
    // Each refusal returns false without touching the status: empty message, running action, no
    // repository, conflicts, revert in progress, or nothing staged.
    if (message.isEmpty() || m_busy || !m_repository)
        co_return false;
    if (m_repository->hasConflicts() || m_repository->revertInProgress)
        co_return false;
    const bool anyStaged = std::any_of(m_repository->changes.cbegin(), m_repository->changes.cend(),
                                       [](const GitChange &c) { return c.staged(); });
    if (!anyStaged)
        co_return false;
    auto git = m_git;
    co_return co_await runAction(
        QStringLiteral("creatingCommit"),
        [git, message](QString repo) { return git->commit(std::move(repo), message); },
        QStringLiteral("commitCreated"));
}

QCoro::Task<void> AppState::commit()
{
    QPointer<AppState> self(this);
    const QString text = m_commitMessage.trimmed();
    const bool made = co_await commitDraft(text);
    if (!self || !made)
        co_return;
    // The field is cleared only if it still holds the committed text, so words typed during the
    // commit survive.
    if (m_commitMessage.trimmed() == text)
        update([this] { m_commitMessage.clear(); });
}

void AppState::focusCommit()
{
    if (!m_repository)
        return;
    Q_EMIT commitFocusRequested();
}

QCoro::Task<void> AppState::showFileDiff(GitChange change)
{
    QPointer<AppState> self(this);
    if (!m_repository || m_busy)
        co_return;
    if (change.conflicted())
        co_return;  // the conflict resolver arrives with its own flow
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
    // The diff dialog opens only when loading succeeded; a failure sets an error status instead.
    showFileDiffDialog(m_dialogParent, change.path, *diff);
}

QCoro::Task<void> AppState::push()
{
    auto git = m_git;
    co_await runAction(
        QStringLiteral("pushingChanges"), [git](QString repo) { return git->push(std::move(repo)); },
        QStringLiteral("changesPushed"));
}

QCoro::Task<bool> AppState::stageAll()
{
    auto git = m_git;
    co_return co_await runAction(
        QStringLiteral("stagingChanges"), [git](QString repo) { return git->stageAll(std::move(repo)); },
        QStringLiteral("changesStaged"));
}

QCoro::Task<bool> AppState::unstageAll()
{
    auto git = m_git;
    co_return co_await runAction(
        QStringLiteral("unstagingChanges"), [git](QString repo) { return git->unstageAll(std::move(repo)); },
        QStringLiteral("indexCleared"));
}

QCoro::Task<bool> AppState::fetch()
{
    auto git = m_git;
    co_return co_await runAction(
        QStringLiteral("fetchingUpdates"), [git](QString repo) { return git->fetch(std::move(repo)); },
        QStringLiteral("updatesFetched"));
}

QCoro::Task<bool> AppState::pull()
{
    auto git = m_git;
    co_return co_await runAction(
        QStringLiteral("pullingChanges"), [git](QString repo) { return git->pull(std::move(repo)); },
        QStringLiteral("branchUpdated"));
}

QCoro::Task<bool> AppState::switchBranch(QString name)
{
    auto git = m_git;
    co_return co_await runAction(
        QStringLiteral("switchingBranch"), [git, name](QString repo) { return git->checkout(std::move(repo), name); },
        QStringLiteral("branchSwitched"));
}

QCoro::Task<bool> AppState::continueMerge()
{
    auto git = m_git;
    // Chosen among the three languages when the action starts.
    const QString progress = uiChoose(QStringLiteral("Завершаю слияние…"), QStringLiteral("Завершую злиття…"),
                                         QStringLiteral("Completing merge…"));
    const QString success = uiChoose(QStringLiteral("Слияние завершено"), QStringLiteral("Злиття завершено"),
                                        QStringLiteral("Merge completed"));
    co_return co_await runAction(
        progress, [git](QString repo) { return git->continueMerge(std::move(repo)); }, success);
}

QCoro::Task<bool> AppState::continueRevert()
{
    auto git = m_git;
    co_return co_await runAction(QStringLiteral("operationRunning"),
                                 [git](QString repo) { return git->continueRevert(std::move(repo)); });
}

// --- errors ---------------------------------------------------------------------------------

void AppState::showErrorLog()
{
    if (!m_dialogParent)
        return;
    // Opening the log resets the count of unseen errors.
    update([this] { m_errorCount = 0; });
    corvane::showErrorLog(m_dialogParent, m_recentErrors);
}

void AppState::reportToolError(const QString &message)
{
    update([&] { appendRecentError(m_recentErrors, m_errorCount, message); });
}

void AppState::showKeyboardHelp()
{
    // The help is told whether tiling mode is on with a repository open.
    if (m_dialogParent)
        corvane::showKeyboardHelp(m_dialogParent, tilingMode() && m_repository);
}

}  // namespace corvane
