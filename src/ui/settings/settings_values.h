#pragma once

// What the settings dialog is opened with and what it answers, as plain
// values: the root state names them without any widget header.

#include "core/localization/localization.h"
#include "core/tiling/tiling_appearance.h"
#include "core/tiling/tiling_shortcuts.h"

#include <QString>

#include <memory>

namespace corvane {

class GitService;

struct SettingsRequest {
    QString themePreference = QStringLiteral("system"); // "system", "dark" or "light"
    QString languagePreference = QStringLiteral("system"); // "system", "en", "ru" or "uk"
    bool tilingMode = false;
    TilingAppearance appearance;
    TilingShortcuts shortcuts;
    QString executablePath;
    std::shared_ptr<GitService> git;
    // The platform's language, which "system" stands for.
    Language systemLanguage = Language::Russian;
};

// Everything the dialog edits, as it stood when the user pressed Save.
struct SettingsChoice {
    QString themePreference;
    QString languagePreference;
    bool tilingMode = false;
    TilingShortcuts shortcuts;
    TilingAppearance appearance;
};

} // namespace corvane
