#include "ui/app/app_state.h"

#include "core/app/legal_documents.h"
#include "core/app/localization.h"
#include "core/app/onboarding_store.h"
#include "core/app/recent_repositories.h"
#include "core/search/hosting_search_service.h"
#include "ui/common/ui_text.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/flow_dialogs.h"
#include "ui/dialogs/keyboard_dialog.h"
#include "ui/dialogs/licenses.h"
#include "ui/dialogs/stash_dialog.h"
#include "ui/views/graph_view.h"

#include <QDir>

#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <type_traits>

namespace corvane {

// Operations are always bound to a named GitOperation before they are
// awaited: GCC 12 destroys a lambda written inside a co_await expression
// twice (scripts/check_coawait.py guards against it).

namespace {

const QString kExceptionPrefix = QStringLiteral("Exception: ");

QString withoutExceptionPrefix(QString text)
{
    const qsizetype at = text.indexOf(kExceptionPrefix);
    if (at >= 0)
        text.remove(at, kExceptionPrefix.size());
    return text;
}

// A failure's own wording: a git error's message, else the exception's text.
QString rawFailureText(const std::exception &error)
{
    if (const auto *gitError = dynamic_cast<const GitError *>(&error))
        return gitError->message();
    return QString::fromUtf8(error.what());
}

// Binds a service method and its arguments after the repository path into
// an operation; the shared service outlives any flow still running it.
template <typename... Args>
GitOperation bindGit(std::shared_ptr<GitService> git, QCoro::Task<GitResult> (GitService::*method)(QString, Args...),
    std::type_identity_t<Args>... args)
{
    return [git = std::move(git), method, args...](
               QString repositoryPath) { return ((*git).*method)(std::move(repositoryPath), args...); };
}

} // namespace

AppState::AppState(QObject *parent)
    : QObject(parent)
    , m_git(std::make_shared<GitService>())
    , m_search(new HostingSearchService(this))
    , m_platformLocale(QLocale::system())
{
    applyLanguageFlags();
    registerIconFontLicense();
}

AppState::~AppState()
{
    m_search->dispose();
}

// --- derived values ---------------------------------------------------------

bool AppState::dark() const
{
    return m_settings.darkPreference.value_or(m_platformDark);
}

bool AppState::english() const
{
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
    return english() ? QStringLiteral("en") : ukrainian() ? QStringLiteral("uk") : QStringLiteral("ru");
}

void AppState::applyLanguageFlags()
{
    AppLanguage::setProcessFlags(english(), ukrainian());
}

// --- platform and preferences ----------------------------------------------

void AppState::setPlatformDark(bool dark)
{
    if (m_platformDark == dark)
        return;
    update([&] { m_platformDark = dark; });
}

void AppState::setPlatformLocale(const QLocale &locale)
{
    if (locale == m_platformLocale)
        return;
    m_platformLocale = locale;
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
    const QString oldMessage = m_statusMessage;
    const bool oldError = m_statusIsError;
    change();
    if (m_statusIsError && !m_statusMessage.isEmpty() && !(oldError && oldMessage == m_statusMessage))
        appendRecentError(m_recentErrors, m_errorCount, m_statusMessage);
    Q_EMIT changed();
}

void AppState::setStatus(const QString &message, bool isError)
{
    m_statusMessage = message;
    m_statusIsError = isError;
}

void AppState::afterNextFrame(std::function<void()> work)
{
    QTimer::singleShot(0, this, std::move(work));
}

QString AppState::failureText(const std::exception &error)
{
    return withoutExceptionPrefix(rawFailureText(error));
}

bool AppState::isNonFastForwardError(const QString &text)
{
    return GitService::isNonFastForwardRejection(text);
}

// --- settings -------------------------------------------------------------------

void AppState::restoreSettings()
{
    const std::optional<StoredSettings> stored = m_settingsFile.read();
    if (!stored)
        return;
    update([&] {
        m_settings = *stored; // the reader already dropped repeated recent paths
        applyLanguageFlags();
    });
    if (stored->lastPath && !stored->lastPath->isEmpty())
        m_pathField = *stored->lastPath;
}

StoredSettings AppState::settingsToSave() const
{
    StoredSettings out = m_settings;
    out.lastPath = m_repository ? std::optional<QString>(m_repository->path) : std::nullopt;
    return out;
}

QCoro::Task<void> AppState::saveSettings()
{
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
    QPointer<AppState> self(this);
    restoreSettings();

    bool acceptedNow = false;
    const OnboardingStore store;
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
    if (!check.ok()) {
        update([this] {
            m_startupReady = true;
            setStatus(QStringLiteral("gitIsNotInstalledOrWasNotFound"), true);
        });
        afterNextFrame([this] { showStartupGuide(m_dialogParent, std::nullopt); });
        co_return;
    }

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
        update([&] {
            setStatus(QStringLiteral("Не удалось проверить SSH-доступ к ") + ssh->host + QStringLiteral("."), true);
        });
        const GitSshCheck check = *ssh;
        afterNextFrame([this, check] { showStartupGuide(m_dialogParent, check); });
    }
}

// --- opening and reloading ----------------------------------------------------------

QCoro::Task<void> AppState::pickRepository()
{
    QPointer<AppState> self(this);
    if (m_busy)
        co_return;
    QString start = m_repository ? m_repository->path : m_pathField.trimmed();
    if (!start.isEmpty() && !QFileInfo(start).isDir())
        start.clear();

    QPointer<QFileDialog> chooser = new QFileDialog(m_dialogParent, uiText(QStringLiteral("chooseFolder")), start);
    chooser->setObjectName(QStringLiteral("folder-chooser"));
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly, true);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    // showDialog completes inside the chooser's "finished": it still exists
    // here and is deleted later.
    const int result = co_await showDialog(QPointer<QDialog>(chooser.data()));
    if (!self || result != QDialog::Accepted || !chooser)
        co_return;
    const QStringList chosen = chooser->selectedFiles();
    if (chosen.isEmpty())
        co_return;
    m_pathField = chosen.first();
    co_await openRepository(chosen.first(), true);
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
            m_repository = std::make_shared<const RepositorySnapshot>(std::move(*loaded.snapshot));
            m_pathField = m_repository->path;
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
            m_repository = std::make_shared<const RepositorySnapshot>(std::move(*loaded.snapshot));
            m_pathField = m_repository->path;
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

// --- the command runner ---------------------------------------------------------------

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
        thrown = rawFailureText(error);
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

QCoro::Task<void> AppState::toggleFileStage(GitChange change, bool stage)
{
    if (m_busy)
        co_return;
    if (stage && change.conflicted()) {
        // The conflict resolver arrives with its own flow.
        co_return;
    }
    const QString path = change.path;
    if (stage) {
        const GitOperation operation = bindGit(m_git, &GitService::stageFile, path);
        co_await runAction(
            QStringLiteral("Добавляю ") + path + QStringLiteral(" в индекс…"), operation, QStringLiteral("fileStaged"));
    } else {
        const GitOperation operation = bindGit(m_git, &GitService::unstageFile, path);
        co_await runAction(QStringLiteral("Убираю ") + path + QStringLiteral(" из индекса…"), operation,
            QStringLiteral("fileUnstaged"));
    }
}

QCoro::Task<bool> AppState::commitDraft(QString message)
{
    message = message.trimmed();
    if (message.isEmpty() || m_busy || !m_repository)
        co_return false;
    if (m_repository->hasConflicts() || m_repository->revertInProgress)
        co_return false;
    const bool anyStaged = std::any_of(
        m_repository->changes.cbegin(), m_repository->changes.cend(), [](const GitChange &c) { return c.staged(); });
    if (!anyStaged)
        co_return false;
    const GitOperation operation = bindGit(m_git, &GitService::commit, message);
    co_return co_await runAction(QStringLiteral("creatingCommit"), operation, QStringLiteral("commitCreated"));
}

QCoro::Task<void> AppState::commit()
{
    QPointer<AppState> self(this);
    const QString text = m_commitMessage.trimmed();
    const bool made = co_await commitDraft(text);
    if (!self || !made)
        co_return;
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
        co_return; // the conflict resolver arrives with its own flow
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
    showFileDiffDialog(m_dialogParent, change.path, *diff);
}

QCoro::Task<void> AppState::push()
{
    QPointer<AppState> self(this);
    const GitOperation pushOperation = bindGit(m_git, &GitService::push);
    co_await runAction(QStringLiteral("pushingChanges"), pushOperation, QStringLiteral("changesPushed"));
    if (!self || !m_statusIsError || !isNonFastForwardError(m_statusMessage))
        co_return;
    const QString branch = m_repository && !m_repository->currentBranch.isEmpty() ? m_repository->currentBranch
                                                                                  : QStringLiteral("текущая");
    const QString message = QStringLiteral("Чтобы опубликовать откат, можно заменить историю удалённой ветки «")
        + branch
        + QStringLiteral("» состоянием локальной ветки. Коммиты, которых нет локально, будут удалены с remote. "
                         "Операция использует --force-with-lease и будет отклонена, если remote изменился после "
                         "последнего получения данных. Продолжить?");
    const bool replace = co_await askToProceed(m_dialogParent, QStringLiteral("theRemoteBranchHasNewerCommits"),
        message, QStringLiteral("keepAsIs"), QStringLiteral("replaceRemoteHistory"), "tonal",
        QStringLiteral("force-push-dialog"));
    if (!self || !replace)
        co_return;
    const GitOperation forceOperation = bindGit(m_git, &GitService::forcePushWithLease);
    co_await runAction(QStringLiteral("safelyUpdatingTheRemoteBranch"), forceOperation,
        QStringLiteral("rollbackPushedToTheRemoteBranch"));
}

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

QCoro::Task<bool> AppState::fetch()
{
    const GitOperation operation = bindGit(m_git, &GitService::fetch);
    co_return co_await runAction(QStringLiteral("fetchingUpdates"), operation, QStringLiteral("updatesFetched"));
}

QCoro::Task<bool> AppState::pull()
{
    const GitOperation operation = bindGit(m_git, &GitService::pull);
    co_return co_await runAction(QStringLiteral("pullingChanges"), operation, QStringLiteral("branchUpdated"));
}

QCoro::Task<bool> AppState::switchBranch(QString name)
{
    const GitOperation operation = bindGit(m_git, &GitService::checkout, name);
    co_return co_await runAction(QStringLiteral("switchingBranch"), operation, QStringLiteral("branchSwitched"));
}

QCoro::Task<bool> AppState::continueMerge()
{
    // Chosen among the three languages when the action starts.
    const QString progress = uiChoose(
        QStringLiteral("Завершаю слияние…"), QStringLiteral("Завершую злиття…"), QStringLiteral("Completing merge…"));
    const QString success = uiChoose(
        QStringLiteral("Слияние завершено"), QStringLiteral("Злиття завершено"), QStringLiteral("Merge completed"));
    const GitOperation operation = bindGit(m_git, &GitService::continueMerge);
    co_return co_await runAction(progress, operation, success);
}

QCoro::Task<bool> AppState::continueRevert()
{
    const GitOperation operation = bindGit(m_git, &GitService::continueRevert);
    co_return co_await runAction(QStringLiteral("operationRunning"), operation);
}

// --- command flows ------------------------------------------------------------------------

bool AppState::refuseOptionLikeName(const QString &name)
{
    if (!name.startsWith(QLatin1Char('-')))
        return false;
    update([&] {
        setStatus(uiChoose(QStringLiteral("Имя не может начинаться с «-»: ") + name,
                      QStringLiteral("Ім'я не може починатися з «-»: ") + name,
                      QStringLiteral("A name cannot start with \u201c-\u201d: ") + name),
            true);
    });
    return true;
}

QCoro::Task<void> AppState::showMergeDialog()
{
    QPointer<AppState> self(this);
    if (!m_repository || m_busy)
        co_return;
    const auto repo = m_repository;
    QStringList candidates;
    for (const GitBranch &branch : repo->branches)
        if (!branch.isCurrent && !branch.isRemote && branch.name != repo->currentBranch)
            candidates.append(branch.name);
    if (candidates.isEmpty()) {
        update([this] { setStatus(QStringLiteral("thereIsNoOtherLocalBranchToMerge"), true); });
        co_return;
    }
    const std::optional<QString> chosen
        = co_await chooseBranchToMerge(m_dialogParent, candidates, repo->currentBranch, repo->clean);
    if (!self || !chosen)
        co_return;
    const QString branch = *chosen;
    if (refuseOptionLikeName(branch))
        co_return;
    const GitOperation operation = bindGit(m_git, &GitService::merge, branch);
    co_await runAction(QStringLiteral("Сливаю ветку ") + branch + QStringLiteral("…"), operation,
        QStringLiteral("Ветка ") + branch + QStringLiteral(" слита в ") + repo->currentBranch);
}

QCoro::Task<void> AppState::showBranchDialog()
{
    QPointer<AppState> self(this);
    if (m_busy || !m_repository) {
        update([this] {
            setStatus(m_busy ? QStringLiteral("waitForTheCurrentOperationToFinish")
                             : QStringLiteral("openAGitRepositoryFirst"),
                false);
        });
        co_return;
    }
    const std::optional<QString> name = co_await showNewBranchDialog(m_dialogParent);
    if (!self || !name || name->isEmpty())
        co_return;
    const QString branch = *name;
    if (refuseOptionLikeName(branch))
        co_return;
    const GitOperation operation = bindGit(m_git, &GitService::createBranch, branch);
    co_await runAction(QStringLiteral("creatingBranch"), operation, QStringLiteral("branchCreated"));
}

QCoro::Task<void> AppState::confirmDeleteBranch(QString name)
{
    QPointer<AppState> self(this);
    const bool confirmed = co_await askToProceed(m_dialogParent, QStringLiteral("deleteBranch"),
        QStringLiteral("Локальная ветка «") + name
            + QStringLiteral("» будет удалена. Git не удалит её, если в ней есть неслитые коммиты."),
        QStringLiteral("cancel"), QStringLiteral("delete"), "tonal", QStringLiteral("delete-branch-dialog"));
    if (!self || !confirmed || !m_repository || m_busy)
        co_return;
    if (refuseOptionLikeName(name))
        co_return;
    const QString path = m_repository->path;
    update([this] {
        m_busy = true;
        setStatus(QStringLiteral("Удаляю ветку…"), false);
    });
    std::optional<QString> thrown;
    try {
        const GitResult head = co_await m_git->branchHead(path, name);
        if (!self)
            co_return;
        if (!head.ok()) {
            update([&] {
                setStatus(head.message(), true);
                m_busy = false;
            });
            co_return;
        }
        const GitResult deleted = co_await m_git->deleteBranch(path, name);
        if (!self)
            co_return;
        if (!deleted.ok()) {
            co_await reloadCurrentRepository(true, deleted.message());
            if (self)
                update([this] { m_busy = false; });
            co_return;
        }
        update([&] {
            m_settings.deletedBranches.append(DeletedBranchEvent {
                path, name, head.stdOut.trimmed(), DeletedBranchEvent::timestamp(QDateTime::currentDateTime())});
        });
        co_await saveSettings();
        if (!self)
            co_return;
        co_await reloadCurrentRepository(false, QStringLiteral("branchDeletedEventAddedToTheGraph"));
    } catch (const std::exception &error) {
        thrown = failureText(error);
    }
    if (!self)
        co_return;
    update([&] {
        if (thrown)
            setStatus(*thrown, true);
        m_busy = false;
    });
}

QCoro::Task<void> AppState::confirmAbortMerge()
{
    QPointer<AppState> self(this);
    if (m_busy || !m_repository)
        co_return;
    const bool confirmed = co_await askToProceed(m_dialogParent, QStringLiteral("abortTheCurrentMerge"),
        QStringLiteral("gitWillAbortTheUnfinishedMergeSaveAny"), QStringLiteral("keepAsIs"),
        QStringLiteral("abortMerge"), "filled", QStringLiteral("abort-merge-dialog"));
    if (!self || !confirmed)
        co_return;
    const GitOperation operation = bindGit(m_git, &GitService::abortMerge);
    co_await runAction(QStringLiteral("abortingMerge"), operation, QStringLiteral("mergeAborted"));
}

QCoro::Task<void> AppState::confirmAbortRevert()
{
    QPointer<AppState> self(this);
    if (m_busy)
        co_return;
    const bool confirmed = co_await confirmFeatureAction(m_dialogParent, QStringLiteral("abortRevert"),
        QStringLiteral("abortRevertWarning"), QStringLiteral("abortRevert"));
    if (!self || !confirmed)
        co_return;
    const GitOperation operation = bindGit(m_git, &GitService::abortRevert);
    co_await runAction(QStringLiteral("operationRunning"), operation);
}

QCoro::Task<void> AppState::showCreateTagDialog()
{
    QPointer<AppState> self(this);
    if (!m_repository || m_busy)
        co_return;
    const std::optional<NewTag> tag = co_await askForNewTag(m_dialogParent, m_repository->currentBranch);
    if (!self || !tag)
        co_return;
    const QString name = tag->name;
    const QString description = tag->description;
    if (refuseOptionLikeName(name))
        co_return;
    const GitOperation operation = bindGit(m_git, &GitService::createTag, name, description);
    co_await runAction(QStringLiteral("Создаю тег ") + name + QStringLiteral("…"), operation,
        QStringLiteral("Тег ") + name + QStringLiteral(" создан"));
}

QCoro::Task<void> AppState::showPublishTagDialog()
{
    QPointer<AppState> self(this);
    if (!m_repository || m_busy)
        co_return;
    const auto repo = m_repository;
    if (repo->tags.isEmpty()) {
        update([this] { setStatus(QStringLiteral("createAVersionTagFirst"), true); });
        co_return;
    }
    if (repo->remoteNames.isEmpty()) {
        update([this] { setStatus(QStringLiteral("noRemoteIsConfiguredForPushingTags"), true); });
        co_return;
    }
    QStringList tags;
    for (const GitTag &tag : repo->tags)
        tags.append(tag.name);
    const QString preselected
        = repo->remoteNames.contains(QStringLiteral("origin")) ? QStringLiteral("origin") : repo->remoteNames.first();
    const std::optional<TagToPublish> choice
        = co_await chooseTagToPublish(m_dialogParent, tags, repo->remoteNames, preselected);
    if (!self || !choice)
        co_return;
    const QString tag = choice->tag;
    const QString remote = choice->remote;
    if (refuseOptionLikeName(tag) || refuseOptionLikeName(remote))
        co_return;
    const GitOperation operation = bindGit(m_git, &GitService::pushTag, remote, tag);
    co_await runAction(QStringLiteral("Отправляю тег ") + tag + QStringLiteral("…"), operation,
        QStringLiteral("Тег ") + tag + QStringLiteral(" отправлен в ") + remote);
}

void AppState::showGraphDialog()
{
    if (!m_repository)
        return;
    corvane::showGraphDialog(m_dialogParent, *m_repository, m_settings.deletedBranches);
}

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
    StashDialogOptions options;
    options.git = m_git;
    options.repositoryPath = m_repository->path;
    QPointer<AppState> state(this);
    options.runOperation = [state](RepositoryOperation operation) -> QCoro::Task<bool> {
        if (!state)
            return declined();
        return state->runAction(QStringLiteral("operationRunning"), std::move(operation));
    };
    corvane::showStashDialog(m_dialogParent, std::move(options));
}

// --- errors ---------------------------------------------------------------------------------

void AppState::showErrorLog()
{
    if (!m_dialogParent)
        return;
    update([this] { m_errorCount = 0; });
    corvane::showErrorLog(m_dialogParent, m_recentErrors);
}

void AppState::reportToolError(const QString &message)
{
    update([&] { appendRecentError(m_recentErrors, m_errorCount, message); });
}

void AppState::showKeyboardHelp()
{
    if (m_dialogParent)
        corvane::showKeyboardHelp(m_dialogParent, tilingMode() && m_repository);
}

} // namespace corvane
