/*
 * Holds the application's root state: settings, platform theme and locale, status line and open
 * repository, and derives the theme and interface language from them. Every mutation goes through
 * update(), which runs the change, adds a newly raised error to the recent-error list and emits
 * changed() once. Language choices are pushed to process-wide flags after any change that can
 * alter them. Settings are read on restore and written from a copy taken when a save begins.
 */
#include "ui/app/app_state.h"

#include "core/localization/localization.h"
#include "core/search/hosting_search_service.h"
#include "ui/app/app_state_support.h"
// The licence registry only; the root state opens no dialog itself.
#include "ui/dialogs/licenses.h"

#include <QTimer>

namespace corvane {

namespace {

const QString kExceptionPrefix = QStringLiteral("Exception: ");

// Removes the first "Exception: " wherever it occurs, so "Git: Exception: x" becomes "Git: x".
QString withoutExceptionPrefix(QString text)
{
    const qsizetype at = text.indexOf(kExceptionPrefix);
    if (at >= 0)
        text.remove(at, kExceptionPrefix.size());
    return text;
}

} // namespace

// A GitError gives its own message; any other exception gives its what() text decoded as UTF-8.
QString detail::rawFailureText(const std::exception &error)
{
    if (const auto *gitError = dynamic_cast<const GitError *>(&error))
        return gitError->message();
    return QString::fromUtf8(error.what());
}

AppState::AppState(QObject *parent)
    : QObject(parent)
    , m_git(std::make_shared<GitService>())
    , m_search(new HostingSearchService(this))
    , m_platformLocale(QLocale::system())
{
    applyLanguageFlags();
    registerIconFontLicense();
    connectSignIn();
}

AppState::~AppState()
{
    // The search service is a child QObject, so it is disposed here before Qt deletes it along
    // with this object.
    m_search->dispose();
}

// --- derived values ---------------------------------------------------------

bool AppState::dark() const
{
    return m_settings.darkPreference.value_or(m_platformDark);
}

bool AppState::english() const
{
    // A stored preference decides outright, so "uk" makes english() false even on an English
    // system. The platform locale counts only when no preference is set.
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
    // Russian is the fallback whenever neither English nor Ukrainian applies.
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
    // The new locale is always stored, but while a language preference is set it changes nothing
    // visible, so no changed() is emitted.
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

bool AppState::tilingWorkspaceShown() const
{
    return m_settings.tilingMode && m_repository;
}

// --- state changes ------------------------------------------------------------

void AppState::update(const std::function<void()> &change)
{
    const QString oldMessage = m_statusMessage;
    const bool oldError = m_statusIsError;
    change();
    // Only a newly raised error is recorded; setting the same error message again leaves the
    // recent list alone. changed() is still emitted on every call.
    if (m_statusIsError && !m_statusMessage.isEmpty() && !(oldError && oldMessage == m_statusMessage))
        addRecentError(m_statusMessage);
    Q_EMIT changed();
}

void AppState::setStatus(const QString &message, bool isError)
{
    m_statusMessage = message;
    m_statusIsError = isError;
    // An offer lives in the status line: whatever comes next replaces it.
    m_performanceOffer.reset();
}

void AppState::afterNextFrame(std::function<void()> work)
{
    // A zero-delay timer runs the work on a later pass of the event loop, not inside the current
    // call.
    QTimer::singleShot(0, this, std::move(work));
}

bool AppState::refuseOptionLikeName(const QString &name)
{
    // Returns true after showing an error for any name starting with "-", so the caller can stop
    // before the name reaches git as an option.
    if (!name.startsWith(QLatin1Char('-')))
        return false;
    // The same words as the git service's own refusal, translated when shown.
    update([&] { setStatus(QStringLiteral("Имя не может начинаться с «-»: ") + name, true); });
    return true;
}

FlowPrompts &AppState::prompter()
{
    static FlowPrompts nobody;
    return m_prompts ? *m_prompts : nobody;
}

QString AppState::failureText(const std::exception &error)
{
    return withoutExceptionPrefix(detail::rawFailureText(error));
}

bool AppState::isNonFastForwardError(const QString &text)
{
    return GitService::isNonFastForwardRejection(text);
}

// --- settings -------------------------------------------------------------------

void AppState::restoreSettings()
{
    const SettingsFile::ReadResult read = m_settingsFile.read();
    // A settings file not read in full is reported as a recent error, even when some settings were
    // recovered from it.
    if (read.keptCopy)
        update([&] { addRecentError(settingsNotReadInFullMessage(*read.keptCopy)); });
    const std::optional<StoredSettings> &stored = read.settings;
    if (!stored)
        return;
    update([&] {
        m_settings = *stored; // the reader already dropped repeated recent paths
        applyLanguageFlags();
    });
    // The last path only prefills the path field; nothing is opened here.
    if (stored->lastPath && !stored->lastPath->isEmpty())
        m_pathField = *stored->lastPath;
}

StoredSettings AppState::settingsToSave() const
{
    StoredSettings out = m_settings;
    // lastPath follows the open repository, so saving with no repository open clears it.
    out.lastPath = m_repository ? std::optional<QString>(m_repository->path) : std::nullopt;
    return out;
}

QCoro::Task<void> AppState::saveSettings()
{
    // The settings are copied before the first await, so changes made while the file is being
    // written stay out of this save.
    const StoredSettings snapshot = settingsToSave();
    co_await m_settingsFile.save(snapshot);
}

QStringList AppState::graphRevisionsFor(const QString &path) const
{
    return graphRevisionsForPath(m_settings.deletedBranches, path);
}

} // namespace corvane
