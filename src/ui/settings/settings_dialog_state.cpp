/*
 * Holds the dialog's editable copy of the preferences and applies each edit to it. The constructor
 * copies the request, the shortcut methods work out what a capture must refuse and store what it
 * captured, and result() packs the edited fields back into a SettingsChoice. The free functions at
 * the end parse colours, print them and judge their contrast for the widgets.
 */
#include "ui/settings/settings_dialog_state.h"

#include <QRegularExpression>

#include <cmath>

namespace corvane {

namespace {

// Gathers the signature of every binding except the one keyed by `except`, so a row being
// recaptured is not refused its own current chord.
QStringList signaturesOf(const QMap<QString, TilingBinding> &bindings, const QString &except = QString())
{
    QStringList out;
    for (auto it = bindings.constBegin(); it != bindings.constEnd(); ++it) {
        if (it.key() != except)
            out.append(it.value().signature());
    }
    return out;
}

// The canvas pans with Ctrl+Left and Ctrl+Right; no command may take them.
QStringList canvasPanSignatures()
{
    return {TilingBinding {keys::logical::ArrowLeft, false, true, false, false}.signature(),
        TilingBinding {keys::logical::ArrowRight, false, true, false, false}.signature()};
}

std::optional<QString> languageValue(const QString &preference)
{
    // "system" becomes no value, which language() reads as the platform's language; every other
    // preference passes through unchanged.
    if (preference == QLatin1String("system"))
        return std::nullopt;
    return preference;
}

} // namespace

SettingsDialogState::SettingsDialogState(const SettingsRequest &request)
    : themePreference(request.themePreference)
    , languagePreference(request.languagePreference)
    , tilingMode(request.tilingMode)
    , tilingImage(request.appearance.backgroundImage)
    , windowOpacity(request.appearance.windowOpacity)
    , tilingAccent(request.appearance.accent)
    , recentAccents(TilingAppearance::normalizeRecent(request.appearance.recentAccents))
    // A copy through the stored form shares nothing with the live map.
    , tilingShortcuts(TilingShortcuts::fromJson(nlohmann::json(request.shortcuts.toJson())))
    , m_systemLanguage(request.systemLanguage)
{
}

Language SettingsDialogState::language() const
{
    const std::optional<QString> chosen = languageValue(languagePreference);
    if (!chosen)
        return m_systemLanguage;
    if (*chosen == QLatin1String("en"))
        return Language::English;
    if (*chosen == QLatin1String("uk"))
        return Language::Ukrainian;
    // Any code other than "en" or "uk", including "ru" and unknown codes, lands here and shows
    // Russian.
    return Language::Russian;
}

QString SettingsDialogState::languageCode() const
{
    return corvane::languageCode(language());
}

TakenKeys SettingsDialogState::taken(ShortcutFamily family, const QString &name) const
{
    const TilingShortcuts &s = tilingShortcuts;
    TakenKeys out;
    switch (family) {
    case ShortcutFamily::Move:
        // Each non-toolbar family refuses every toolbar chord and every chord of the other two
        // families, plus its own family's chords except this row's.
        out.signatures = s.toolbarSignatures() + signaturesOf(s.windowActions) + signaturesOf(s.navigation)
            + signaturesOf(s.move, name);
        break;
    case ShortcutFamily::Navigation:
        out.signatures = s.toolbarSignatures() + signaturesOf(s.windowActions) + signaturesOf(s.move)
            + signaturesOf(s.navigation, name);
        break;
    case ShortcutFamily::WindowAction:
        out.signatures = s.toolbarSignatures() + signaturesOf(s.move) + signaturesOf(s.navigation)
            + signaturesOf(s.windowActions, name);
        break;
    case ShortcutFamily::Toolbar:
        // Toolbar rows also refuse the canvas pan chords. The row's name is passed to
        // toolbarSignatures and left out of the overrides, so the row is not refused its own
        // chord.
        out.signatures = s.toolbarSignatures(name) + signaturesOf(s.move) + signaturesOf(s.navigation)
            + signaturesOf(s.windowActions) + canvasPanSignatures() + signaturesOf(s.toolOverrides, name);
        // Another command's letter is refused only when it has no override and has a letter in
        // tools. This row's own letter is never added.
        for (const QString &other : TilingShortcuts::commandNames()) {
            if (other != name && !s.toolOverrides.contains(other) && s.tools.contains(other))
                out.letters.append(keys::usage(s.tools.value(other)));
        }
        break;
    }
    return out;
}

void SettingsDialogState::setBinding(ShortcutFamily family, const QString &name, const TilingBinding &binding)
{
    switch (family) {
    case ShortcutFamily::Move:
        tilingShortcuts.move.insert(name, binding);
        break;
    case ShortcutFamily::Navigation:
        tilingShortcuts.navigation.insert(name, binding);
        break;
    case ShortcutFamily::WindowAction:
        tilingShortcuts.windowActions.insert(name, binding);
        break;
    case ShortcutFamily::Toolbar:
        // A toolbar chord goes into toolOverrides and leaves the command's letter in tools as it
        // is; setToolLetter does the reverse.
        tilingShortcuts.toolOverrides.insert(name, binding);
        break;
    }
}

void SettingsDialogState::setToolLetter(const QString &name, keys::PhysicalKey letter)
{
    tilingShortcuts.tools.insert(name, letter);
    // Dropping the override keeps a letter and an override from standing together for one command.
    tilingShortcuts.toolOverrides.remove(name);
}

void SettingsDialogState::resetMove()
{
    tilingShortcuts.move = TilingShortcuts::defaults().move;
}

void SettingsDialogState::resetNavigation()
{
    tilingShortcuts.navigation = TilingShortcuts::defaults().navigation;
}

void SettingsDialogState::resetWindowActions()
{
    tilingShortcuts.windowActions = TilingShortcuts::defaults().windowActions;
}

void SettingsDialogState::resetToolbar()
{
    const TilingShortcuts defaults = TilingShortcuts::defaults();
    tilingShortcuts.tools = defaults.tools;
    tilingShortcuts.toolOverrides.clear();
    // The prefix is set to Right Alt directly, not taken from the defaults.
    tilingShortcuts.toolModifier = keys::physical::AltRight;
}

bool SettingsDialogState::choosePrefix(keys::PhysicalKey key)
{
    // The generation rises before the check, so a refused key also makes the drop-down show the
    // stored prefix again instead of the refused choice.
    ++prefixGeneration;
    if (!tilingShortcuts.canUsePrefix(key))
        return false;
    tilingShortcuts.toolModifier = key;
    return true;
}

void SettingsDialogState::pickCustomAccent(std::uint32_t colour)
{
    // Example: with recent {A, B}, picking C hands normalizeRecent the list {C, A, B}.
    QList<std::uint32_t> colours {colour};
    colours += recentAccents;
    recentAccents = TilingAppearance::normalizeRecent(colours);
    tilingAccent = colour;
}

SettingsChoice SettingsDialogState::result() const
{
    // Only the edited fields are packed; imageError and prefixGeneration belong to the dialog and
    // never reach the choice.
    TilingAppearance appearance;
    appearance.backgroundImage = tilingImage;
    appearance.accent = tilingAccent;
    appearance.windowOpacity = windowOpacity;
    appearance.recentAccents = recentAccents;
    return SettingsChoice {themePreference, languagePreference, tilingMode, tilingShortcuts, appearance};
}

std::optional<std::uint32_t> parseHexColor(const QString &text)
{
    // Example: " #6750a4 " trims to "#6750a4", loses the "#", matches six digits and gives
    // 0xFF6750A4, while "##6750A4" keeps one "#" and fails.
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    static const QRegularExpression sixHexDigits(QStringLiteral("^[0-9A-Fa-f]{6}\\z"));
    if (!sixHexDigits.match(digits).hasMatch())
        return std::nullopt;
    // The forced 0xFF top byte makes the colour opaque.
    return 0xFF000000u | digits.toUInt(nullptr, 16);
}

QString hexDigits(std::uint32_t colour)
{
    // Alpha is masked off and the value is padded to six digits, so 0xFF0000FF prints as "0000FF".
    return QStringLiteral("%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

bool needsDarkMark(std::uint32_t colour)
{
    const auto linear = [](std::uint32_t channel) {
        const double c = double(channel & 0xFFu) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Relative luminance weights the linearised red, green and blue channels by 0.2126, 0.7152 and
    // 0.0722.
    const double luminance = 0.2126 * linear(colour >> 16) + 0.7152 * linear(colour >> 8) + 0.0722 * linear(colour);
    const double contrast = luminance + 0.05;
    // Black is chosen once (L + 0.05)² exceeds 0.15, that is, L above about 0.337. White (L = 1)
    // gives 1.1025 and gets black; mid grey 0x808080 (L ≈ 0.216) gives about 0.071 and gets white.
    return contrast * contrast > 0.15;
}

} // namespace corvane
