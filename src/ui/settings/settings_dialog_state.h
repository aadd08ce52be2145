#pragma once

// The settings dialog's working copy of the preferences and every edit the
// dialog makes to it. Nothing here touches a widget, so each rule (which
// chords a capture may not take, when a prefix clashes, how a custom accent
// enters the recent list) is tested on its own.

#include "core/tiling/key_scheme.h"
#include "core/tiling/tiling_shortcuts.h"
#include "ui/settings/settings_values.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace corvane {

// The four kinds of rows the shortcut part of the dialog has.
enum class ShortcutFamily { Move, Navigation, WindowAction, Toolbar };

// What a capture dialog must refuse for one row.
struct TakenKeys {
    QStringList signatures;
    // HID usages of letters other commands use through the shared prefix
    // (toolbar rows only).
    QList<std::uint32_t> letters;
};

class SettingsDialogState {
public:
    explicit SettingsDialogState(const SettingsRequest &request);

    // "en", "uk" or "ru": the language the dialog shows itself in, which is
    // the chosen one, or the platform's while "system" is chosen.
    Language language() const;
    QString languageCode() const;

    // What a capture for the row `name` of `family` may not take.
    TakenKeys taken(ShortcutFamily family, const QString &name) const;
    // A captured chord becomes the row's binding; for a toolbar row it
    // becomes the command's override.
    void setBinding(ShortcutFamily family, const QString &name, const TilingBinding &binding);
    // A captured letter becomes a toolbar command's letter and ends its override.
    void setToolLetter(const QString &name, keys::PhysicalKey letter);

    void resetMove();
    void resetNavigation();
    void resetWindowActions();
    // The default letters, no overrides, and Right Alt as the prefix.
    void resetToolbar();

    // Makes `key` the shared toolbar prefix unless it would clash with a
    // chord in use; false (and nothing changed) on a clash.
    bool choosePrefix(keys::PhysicalKey key);

    // A custom colour from the colour entry goes in front of the recent list.
    void pickCustomAccent(std::uint32_t colour);

    SettingsChoice result() const;

    QString themePreference;
    QString languagePreference;
    bool tilingMode = false;
    std::optional<QString> tilingImage;
    double windowOpacity = TilingAppearance::defaultWindowOpacity;
    bool imageError = false;
    std::optional<std::uint32_t> tilingAccent;
    QList<std::uint32_t> recentAccents;
    // Bumped whenever the prefix drop-down must show the stored prefix again.
    int prefixGeneration = 0;
    TilingShortcuts tilingShortcuts;

private:
    Language m_systemLanguage;
};

// The opaque colour of six hexadecimal digits, written with or without one
// leading "#" and with blanks around; nothing for anything else.
std::optional<std::uint32_t> parseHexColor(const QString &text);
// "RRGGBB" in upper case.
QString hexDigits(std::uint32_t colour);
// Whether a check mark drawn on `colour` must be black to stand out.
bool needsDarkMark(std::uint32_t colour);

} // namespace corvane
