/*
 * Drives the settings dialog through scripted SettingsChoice answers and checks what is applied,
 * saved to settings.json and copied into the settings folder. A chosen background image is copied
 * in as a wallpaper-* file, the old copy is removed and dropped from the image cache, and the rest
 * of the choice is applied with it. If the copy fails, none of the choice is applied and a notice
 * is shown.
 */
#include "flow_fixture.h"

#include "core/localization/localization.h"
#include "ui/common/image_cache.h"

#include <QCoreApplication>
#include <QImage>

using namespace corvane;
using namespace corvane::test;

namespace {

// Writes a small 32 by 16 PNG and returns its path, so it can be used directly as a value.
QString writeImage(const QString &path)
{
    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// Only files whose names start with "wallpaper-", sorted by name.
QStringList wallpaperCopies(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("wallpaper-*")}, QDir::Files, QDir::Name);
}

// A choice equal to the current settings, so a test changes only the fields it sets.
SettingsChoice choiceFrom(const StoredSettings &settings)
{
    return SettingsChoice {themePreferenceText(settings.darkPreference),
        languagePreferenceText(settings.languagePreference), settings.tilingMode, settings.tilingShortcuts,
        settings.tilingAppearance};
}

} // namespace

TEST(SettingsFlow, TheDialogGetsThePreferencesAsTheyAreAndClosingItChangesNothing)
{
    FlowFixture f;
    // Named like a copy the application made on an earlier run.
    const QString wallpaper = writeImage(f.settings.filePath(QStringLiteral("wallpaper-7")));
    f.writeSettings(QByteArray(R"({"themePreference":"dark","languagePreference":"uk","tilingMode":true,)")
        + R"("tilingAppearance":{"backgroundImage":")" + wallpaper.toUtf8() + R"(","windowOpacity":0.5}})");
    f.state->restoreSettings();
    const QByteArray before = f.savedSettings();

    await(f.state->showSettingsDialog());
    ASSERT_EQ(f.prompts.settingsRequests.size(), 1);
    const SettingsRequest &request = f.prompts.settingsRequests.first();
    EXPECT_EQ(request.themePreference, QStringLiteral("dark"));
    EXPECT_EQ(request.languagePreference, QStringLiteral("uk"));
    EXPECT_TRUE(request.tilingMode);
    EXPECT_EQ(request.appearance.backgroundImage, wallpaper);
    EXPECT_DOUBLE_EQ(request.appearance.windowOpacity, 0.5);
    EXPECT_EQ(request.shortcuts, f.state->settings().tilingShortcuts);
    EXPECT_EQ(request.executablePath, QCoreApplication::applicationFilePath());
    EXPECT_EQ(request.git, f.state->git());
    // No choice is scripted, so the dialog returns nothing and the saved file stays byte for byte
    // the same.
    EXPECT_EQ(f.savedSettings(), before);
    EXPECT_EQ(wallpaperCopies(f.settings.path()), QStringList {"wallpaper-7"});
    // Resets the process-wide language flags so later tests do not inherit them.
    AppLanguage::setProcessFlags(false, false);
}

TEST(SettingsFlow, ANewWallpaperIsCopiedAppliedWithEverythingElseAndTheOldOneGoes)
{
    FlowFixture f;
    QTemporaryDir pictures;
    const QString old = writeImage(f.settings.filePath(QStringLiteral("wallpaper-7")));
    f.writeSettings(QByteArray(R"({"tilingAppearance":{"backgroundImage":")") + old.toUtf8() + R"("}})");
    f.state->restoreSettings();
    // Loads the old wallpaper into the image cache, so its removal from the cache can be checked
    // later.
    ASSERT_FALSE(await(images::cachedImage(old)).isNull());
    ASSERT_TRUE(images::isCached(old));

    SettingsChoice choice = choiceFrom(f.state->settings());
    choice.themePreference = QStringLiteral("light");
    choice.languagePreference = QStringLiteral("en");
    choice.tilingMode = true;
    choice.shortcuts.toolModifier = keys::physical::AltLeft;
    choice.appearance.backgroundImage = writeImage(pictures.filePath(QStringLiteral("sea.png")));
    choice.appearance.accent = 0xFF112233;
    f.prompts.settingsChoices = {choice};
    await(f.state->showSettingsDialog());

    const StoredSettings &now = f.state->settings();
    // "light" is stored as a false dark preference.
    EXPECT_EQ(now.darkPreference, false);
    EXPECT_EQ(now.languagePreference, QStringLiteral("en"));
    EXPECT_TRUE(AppLanguage::englishFlag());
    EXPECT_TRUE(now.tilingMode);
    EXPECT_EQ(now.tilingShortcuts.toolModifier, keys::physical::AltLeft);
    EXPECT_EQ(now.tilingAppearance.accent, 0xFF112233u);
    ASSERT_TRUE(now.tilingAppearance.backgroundImage);
    const QString copy = *now.tilingAppearance.backgroundImage;
    EXPECT_EQ(QFileInfo(copy).dir(), QDir(f.settings.path()));
    // The new copy is the only wallpaper file left; the old one was deleted.
    EXPECT_EQ(wallpaperCopies(f.settings.path()), QStringList {QFileInfo(copy).fileName()});
    EXPECT_FALSE(images::isCached(old));
    const std::optional<StoredSettings> stored = decodeSettings(f.savedSettings());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->tilingAppearance, now.tilingAppearance);
    EXPECT_EQ(stored->languagePreference, QStringLiteral("en"));
    EXPECT_TRUE(f.prompts.notices.isEmpty());

    // "system" means no stored preference.
    choice = choiceFrom(now);
    // The choice still points at the existing copy, so no new copy is made.
    choice.themePreference = QStringLiteral("system");
    choice.languagePreference = QStringLiteral("system");
    f.prompts.settingsChoices = {choice};
    await(f.state->showSettingsDialog());
    // Both preferences are now empty optionals rather than false.
    EXPECT_FALSE(f.state->darkPreference());
    EXPECT_FALSE(f.state->languagePreference());
    EXPECT_EQ(f.state->settings().tilingAppearance.backgroundImage, copy);
    EXPECT_EQ(wallpaperCopies(f.settings.path()), QStringList {QFileInfo(copy).fileName()});
    AppLanguage::setProcessFlags(false, false);
}

TEST(SettingsFlow, AWallpaperThatCannotBeCopiedCancelsTheWholeChange)
{
    FlowFixture f;
    QTemporaryDir pictures;
    const QString gone = writeImage(pictures.filePath(QStringLiteral("gone.png")));
    f.state->restoreSettings();
    SettingsChoice choice = choiceFrom(f.state->settings());
    choice.themePreference = QStringLiteral("dark");
    choice.tilingMode = true;
    choice.appearance.backgroundImage = gone;
    f.prompts.settingsChoices = {choice};
    // The file went away between choosing it and saving.
    ASSERT_TRUE(QFile::remove(gone));
    // Taken after the file was removed, to show that the failed change saves nothing.
    const QByteArray before = f.savedSettings();

    await(f.state->showSettingsDialog());
    EXPECT_EQ(f.prompts.notices, QStringList {"couldNotSaveTheBackgroundImage"});
    EXPECT_EQ(AppLanguage::localize(f.prompts.notices.value(0), Language::English),
        QStringLiteral("Could not save the background image."));
    // The theme and tiling changes were valid but are dropped together with the image.
    EXPECT_FALSE(f.state->darkPreference());
    EXPECT_FALSE(f.state->tilingMode());
    EXPECT_FALSE(f.state->settings().tilingAppearance.backgroundImage);
    EXPECT_EQ(f.savedSettings(), before);
    // No partial copy is left in the settings folder.
    EXPECT_TRUE(wallpaperCopies(f.settings.path()).isEmpty());
}
