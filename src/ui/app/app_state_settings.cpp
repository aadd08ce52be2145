// The settings dialog and applying what it saved.

#include "ui/app/app_state.h"

#include "core/localization/localization.h"
#include "core/tiling/wallpaper_storage.h"
#include "ui/common/image_cache.h"

#include <QCoreApplication>

namespace corvane {

namespace {

std::optional<bool> darkPreferenceOf(const QString &theme)
{
    if (theme == QLatin1String("system"))
        return std::nullopt;
    return theme == QLatin1String("dark");
}

std::optional<QString> languagePreferenceOf(const QString &language)
{
    if (language == QLatin1String("system"))
        return std::nullopt;
    return language;
}

} // namespace

QCoro::Task<void> AppState::showSettingsDialog()
{
    QPointer<AppState> self(this);
    SettingsRequest request;
    request.themePreference = themePreferenceText(m_settings.darkPreference);
    request.languagePreference = languagePreferenceText(m_settings.languagePreference);
    request.tilingMode = m_settings.tilingMode;
    request.appearance = m_settings.tilingAppearance;
    request.shortcuts = m_settings.tilingShortcuts;
    request.executablePath = QCoreApplication::applicationFilePath();
    request.git = m_git;
    request.systemLanguage = languageOf(m_platformLocale);
    const std::optional<SettingsChoice> choice = co_await prompter().askForSettings(std::move(request));
    if (!self || !choice)
        co_return;

    // The wallpaper is used from a copy of its own in the settings folder, so
    // that moving or deleting the chosen file later changes nothing. Without
    // the copy nothing of the result is applied: the user sees the failure
    // and his previous settings stay whole.
    const QString folder = m_settingsFile.folder();
    const std::optional<QString> previousImage = m_settings.tilingAppearance.backgroundImage;
    TilingAppearance appearance = choice->appearance;
    if (appearance.backgroundImage && appearance.backgroundImage != previousImage) {
        const QString source = *appearance.backgroundImage;
        const std::optional<QString> copy = co_await wallpapers::copyWallpaper(source, folder);
        if (!self)
            co_return;
        if (!copy) {
            prompter().showNotice(QStringLiteral("couldNotSaveTheBackgroundImage"));
            co_return;
        }
        appearance.backgroundImage = copy;
    }

    update([&] {
        m_settings.darkPreference = darkPreferenceOf(choice->themePreference);
        m_settings.languagePreference = languagePreferenceOf(choice->languagePreference);
        m_settings.tilingMode = choice->tilingMode;
        m_settings.tilingShortcuts = choice->shortcuts;
        m_settings.tilingAppearance = appearance;
        applyLanguageFlags();
    });
    if (previousImage && previousImage != appearance.backgroundImage)
        images::forgetImage(*previousImage);
    co_await saveSettings();
    if (!self)
        co_return;

    // Old copies go only once the file on disk names the new wallpaper (or
    // none): a write that failed leaves the file pointing at the old copy,
    // which must then stay.
    const std::optional<StoredSettings> stored = m_settingsFile.read().settings;
    if (stored && stored->tilingAppearance.backgroundImage == appearance.backgroundImage)
        co_await wallpapers::cleanOldWallpapers(folder, appearance.backgroundImage);
}

} // namespace corvane
