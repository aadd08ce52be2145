/*
 * Builds the settings dialog and keeps its controls in step with an editable SettingsDialogState.
 * Every text is set through translated(), which applies it once and keeps it for refresh().
 * refresh() replays those texts in the current language and then puts each control back to the
 * state with its signals blocked. Each control's handler only changes m_state and then calls
 * refresh(), so the state is the one source of what is shown. Image choosing, colour picking and
 * key capture are coroutines; they check that the dialog still exists after each await before
 * touching it. Hooks let the caller replace the image chooser and the link opener.
 */
#include "ui/settings/settings_dialog.h"

#include "core/tiling/command_table.h"
#include "ui/common/dialog_parts.h"
#include "ui/common/flow_layout.h"
#include "ui/common/icons.h"
#include "ui/common/image_cache.h"
#include "ui/common/theme.h"
#include "ui/common/transient_notice.h"
#include "ui/common/view_parts.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/key_capture_dialogs.h"
#include "ui/dialogs/link_rows.h"
#include "ui/settings/settings_widgets.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Width of the scrolled content column; the frame is given 24 more pixels than this.
constexpr int kContentWidth = 540;
// Slider steps of 0.05 above the minimum opacity: 13 positions from the minimum up to the minimum
// plus 0.60.
constexpr int kOpacitySteps = 12;

// One drop-down entry: value is what the state stores, key is the text key its title is localized
// from.
struct Choice {
    const char *value;
    const char *key;
};

constexpr Choice kLanguages[] = {
    {"system", "systemDefault"},
    {"ru", "languageRussian"},
    {"en", "languageEnglish"},
    {"uk", "languageUkrainian"},
};

constexpr Choice kThemes[] = {
    {"system", "systemDefault"},
    {"light", "themeLight"},
    {"dark", "themeDark"},
};

// A stored value missing from the table selects entry 0, the "system" entry in both tables.
template <std::size_t N> int indexOf(const Choice (&choices)[N], const QString &value)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (value == QLatin1String(choices[i].value))
            return int(i);
    }
    return 0;
}

int opacityStep(double opacity)
{
    // Rounds to the nearest step and clamps to the slider's range: an opacity 0.12 above the
    // minimum gives round(2.4) = 2, and one below the minimum gives 0.
    const int step = int(std::lround((opacity - TilingAppearance::minWindowOpacity) / 0.05));
    return std::clamp(step, 0, kOpacitySteps);
}

double opacityOfStep(int step)
{
    // Whole hundredths, so that 0.85 is stored as 0.85.
    return std::round((TilingAppearance::minWindowOpacity + 0.05 * step) * 100) / 100;
}

QString fileNameOf(const QString &path)
{
    // Takes the later of the two separators, so a path mixing both still ends at its last part:
    // for "C:\a/b.png" '\' is at 2 and '/' at 4, giving "b.png". With no separator both are -1 and
    // the whole path is kept.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

QString moveTitle(const QString &direction, Language language)
{
    // Any direction other than left, up or down is titled as right.
    if (direction == QLatin1String("left"))
        return AppLanguage::localize(QStringLiteral("shortcutMoveLeft"), language);
    if (direction == QLatin1String("up"))
        return AppLanguage::localize(QStringLiteral("shortcutMoveUp"), language);
    if (direction == QLatin1String("down"))
        return AppLanguage::localize(QStringLiteral("shortcutMoveDown"), language);
    return AppLanguage::localize(QStringLiteral("shortcutMoveRight"), language);
}

QString navigationTitle(const QString &name, Language language)
{
    // Any name other than "previous" is titled as the next window.
    if (name == QLatin1String("previous"))
        return AppLanguage::localize(QStringLiteral("previousWindow"), language);
    return AppLanguage::localize(QStringLiteral("nextWindow"), language);
}

QString windowActionTitle(const QString &name, Language language)
{
    // Any name not listed here is titled as the window menu.
    if (name == QLatin1String("duplicate"))
        return AppLanguage::localize(QStringLiteral("openAnotherWindow"), language);
    if (name == QLatin1String("newGroup"))
        return AppLanguage::localize(QStringLiteral("shortcutMoveToNewGroup"), language);
    if (name == QLatin1String("maximize"))
        return AppLanguage::localize(QStringLiteral("shortcutMaximizeRestore"), language);
    return AppLanguage::localize(QStringLiteral("shortcutWindowMenu"), language);
}

QCoro::Task<std::optional<QString>> chooseImageFile(QPointer<QWidget> parent, QString title, QString filter)
{
    // No parent to show the chooser on: answered as if cancelled.
    if (!parent)
        co_return std::nullopt;
    // Opens in the user's pictures folder and accepts one existing file matching the given filter.
    auto *chooser = new QFileDialog(parent, title, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    chooser->setObjectName(QStringLiteral("image-chooser"));
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->setNameFilter(filter);
    co_return co_await chosenPath(chooser);
}

} // namespace

SettingsDialog::SettingsDialog(SettingsRequest request, Hooks hooks, QWidget *parent)
    : KeyboardDialog(parent)
    , m_request(std::move(request))
    , m_hooks(std::move(hooks))
    , m_state(m_request)
{
    // Without hooks the dialog uses a real file chooser and the system link opener; the default
    // opener shows a notice when opening fails.
    if (!m_hooks.chooseImage)
        m_hooks.chooseImage = chooseImageFile;
    if (!m_hooks.openUrl) {
        m_hooks.openUrl = [this](const QString &address) {
            if (!openExternalUrl(address))
                notify(QStringLiteral("couldNotOpenTheLink"));
        };
    }
    setObjectName(QStringLiteral("settings-dialog"));
    // build() only creates the controls; refresh() then fills them from the request's state.
    build();
    refresh();
}

// --- texts ---------------------------------------------------------------------

QString SettingsDialog::sayKey(const QString &key) const
{
    // Localizes in the language the dialog state currently holds, not the running application's,
    // so the dialog speaks the language chosen in it before anything is saved.
    return AppLanguage::localize(key, m_state.language());
}

void SettingsDialog::translated(std::function<void()> apply)
{
    // Applied once at once so the widget is never shown empty, then kept so refresh() can apply it
    // again in a new language.
    apply();
    m_texts.append(std::move(apply));
}

QLabel *SettingsDialog::label(const QString &key, QWidget *parent, const char *objectName)
{
    auto *text = new QLabel(parent);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    if (objectName)
        text->setObjectName(QLatin1String(objectName));
    // The key is captured, not the text, so each refresh looks it up again in the current
    // language.
    translated([this, text, key] { text->setText(sayKey(key)); });
    return text;
}

QLabel *SettingsDialog::heading(const QString &key, QWidget *parent)
{
    QLabel *text = label(key, parent);
    QFont font = text->font();
    font.setBold(true);
    text->setFont(font);
    return text;
}

QPushButton *SettingsDialog::button(const QString &key, const char *objectName, const char *variant, QWidget *parent)
{
    // Created without a label; the translated closure supplies it straight away.
    QPushButton *control = contentButton(QString(), objectName, variant, parent);
    translated([this, control, key] { setButtonLabel(control, sayKey(key)); });
    return control;
}

void SettingsDialog::notify(const QString &key)
{
    TransientNotice::notify(this, sayKey(key));
}

// --- layout --------------------------------------------------------------------

void SettingsDialog::build()
{
    // The frame asks for 640 pixels of height; what does not fit scrolls.
    translated([this] { setTitle(sayKey(QStringLiteral("settings"))); });
    auto *frame = new PreferredSizeFrame(QSize(kContentWidth + 24, 640));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("settings-content"));
    inner->setMaximumWidth(kContentWidth);
    auto *column = new QVBoxLayout(inner);
    // The 12-pixel right margin keeps the controls clear of the scroll area's edge.
    column->setContentsMargins(0, 0, 12, 0);
    column->setSpacing(10);

    // Language and theme.
    const auto addChoices = [&](const QString &title, const char *objectName, const auto &choices) {
        QLabel *caption = heading(title, inner);
        column->addWidget(caption);
        auto *combo = new QComboBox(inner);
        combo->setObjectName(QLatin1String(objectName));
        for (const Choice &choice : choices)
            combo->addItem(QString(), QLatin1String(choice.value));
        translated([this, combo, caption, &choices] {
            int i = 0;
            for (const Choice &choice : choices) {
                combo->setItemText(i++, sayKey(QLatin1String(choice.key)));
            }
            combo->setAccessibleName(caption->text());
        });
        column->addWidget(combo);
        return combo;
    };
    m_language = addChoices(QStringLiteral("language"), "settings-language", kLanguages);
    // Every control follows its state, not the click that usually changes
    // it: a screen reader's action, Space and a program change it too, and
    // refresh() sets them back silently.
    connect(m_language, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The item data is the stored value, so the chosen language reaches the state; refresh()
        // then repeats every text in it.
        m_state.languagePreference = m_language->itemData(index).toString();
        refresh();
    });
    m_theme = addChoices(QStringLiteral("theme"), "settings-theme", kThemes);
    // The theme is only stored, so nothing needs repeating on screen.
    connect(m_theme, &QComboBox::currentIndexChanged, this,
        [this](int index) { m_state.themePreference = m_theme->itemData(index).toString(); });

    // Tiling mode and its section.
    column->addWidget(divider(inner));
    auto *switchRow = new QHBoxLayout;
    QLabel *switchLabel = label(QStringLiteral("tilingModeExperimental"), inner);
    switchRow->addWidget(switchLabel, 1);
    m_tilingSwitch = new ToggleSwitch(inner);
    m_tilingSwitch->setObjectName(QStringLiteral("tiling-mode-switch"));
    translated([this, switchLabel] { m_tilingSwitch->setAccessibleName(switchLabel->text()); });
    switchLabel->setBuddy(m_tilingSwitch);
    connect(m_tilingSwitch, &QAbstractButton::toggled, this, [this](bool on) {
        // refresh() shows or hides the tiling section to match.
        m_state.tilingMode = on;
        refresh();
    });
    switchRow->addWidget(m_tilingSwitch);
    column->addLayout(switchRow);
    m_tilingSection = buildTilingSection();
    column->addWidget(m_tilingSection);

    // Where the program runs from.
    column->addWidget(heading(QStringLiteral("applicationLocation"), inner));
    // A selectable label, so the path can be copied.
    QLabel *location = selectableLabel(m_request.executablePath, inner);
    location->setObjectName(QStringLiteral("application-location"));
    location->setFont(monospaceFont(12));
    const Theme &theme = Theme::current();
    location->setStyleSheet(
        QStringLiteral("QLabel { color: %1; }").arg(cssColor(theme.color(theme.scheme.onSurfaceVariant))));
    column->addWidget(location);
    column->addWidget(divider(inner));

    QPushButton *author = button(QStringLiteral("gitCommitAuthor"), "git-commit-author", "outlined", inner);
    setButtonGlyph(author, QStringLiteral("person"));
    // With no repository handle the identity button is shown but cannot be pressed.
    author->setEnabled(m_request.git != nullptr);
    connect(
        author, &QPushButton::clicked, this, [this] { showGitIdentityDialog(QPointer<QWidget>(this), m_request.git); });
    column->addWidget(author);

    // Documentation, legal pages, licences, feedback.
    column->addWidget(heading(QStringLiteral("documentation"), inner));
    // Each link tile opens a product page, built from its path and the chosen language code when
    // clicked.
    const auto addLink = [&](const char *objectName, const char *icon, const QString &key, const char *path) {
        auto *row = new SettingsLinkTile(
            QLatin1String(icon), QString(), [this, path] { openPage(path); }, inner);
        row->setObjectName(QLatin1String(objectName));
        translated([this, row, key] { setButtonLabel(row, sayKey(key)); });
        column->addWidget(row);
    };
    addLink("settings-user-guide", "menu_book", QStringLiteral("userGuide"), kUserGuidePath);
    addLink("settings-terms", "description", QStringLiteral("termsOfService"), kTermsPath);
    addLink("settings-privacy", "privacy_tip", QStringLiteral("privacyPolicy"), kPrivacyPath);
    QPushButton *licenses = contentButton(QString(), "component-licenses", "outlined", inner);
    setButtonGlyph(licenses, QStringLiteral("gavel"));
    translated([this, licenses] { setButtonLabel(licenses, sayKey(QStringLiteral("componentLicenses"))); });
    // Component licences open in a dialog of their own, not as a link.
    connect(licenses, &QPushButton::clicked, this, [this] { showLicensesDialog(this); });
    column->addWidget(licenses);
    auto *feedback = new SettingsLinkTile(
        QStringLiteral("feedback"), QString(), [this] { openPage(kFeedbackPath); }, inner);
    feedback->setObjectName(QStringLiteral("settings-feedback"));
    translated([this, feedback] { setButtonLabel(feedback, sayKey(QStringLiteral("feedback"))); });
    column->addWidget(feedback);
    column->addStretch(1);

    frameLayout->addWidget(verticalScrollArea(inner, frame));
    setContent(frame);

    QPushButton *cancel = addAction(QString(), "text", [this] { reject(); });
    cancel->setObjectName(QStringLiteral("settings-cancel"));
    translated([this, cancel] { setButtonLabel(cancel, sayKey(QStringLiteral("cancel"))); });
    QPushButton *save = addAction(
        QString(), "filled", [this] { accept(); }, true);
    save->setObjectName(QStringLiteral("settings-save"));
    translated([this, save] { setButtonLabel(save, sayKey(QStringLiteral("save"))); });
}

QWidget *SettingsDialog::buildTilingSection()
{
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("tiling-section"));
    // The shortcut rows are built into it.
    m_tilingSection = section;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(buildImageBlock());
    column->addWidget(buildAccentBlock());
    column->addWidget(divider(section));
    buildShortcutGroups(column);
    return section;
}

QWidget *SettingsDialog::buildImageBlock()
{
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    // The file name line under this label is filled by refresh(): the chosen file's name, or the
    // "not selected" text.
    texts->addWidget(label(QStringLiteral("backgroundImage"), block));
    m_imageName = new QLabel(block);
    m_imageName->setObjectName(QStringLiteral("tiling-wallpaper-name"));
    m_imageName->setTextFormat(Qt::PlainText);
    setTextRole(m_imageName, "caption");
    texts->addWidget(m_imageName);
    row->addLayout(texts, 1);
    const auto iconButton = [&](const char *objectName, const char *icon, const QString &tooltip) {
        auto *control = new QToolButton(block);
        control->setObjectName(QLatin1String(objectName));
        setButtonGlyph(control, QLatin1String(icon));
        control->setIconSize(QSize(22, 22));
        control->setAutoRaise(true);
        control->setFocusPolicy(Qt::StrongFocus);
        translated([this, control, tooltip] { setIconButtonLabel(control, sayKey(tooltip)); });
        row->addWidget(control);
        return control;
    };
    QToolButton *choose = iconButton("tiling-wallpaper-choose", "image", QStringLiteral("chooseImage"));
    connect(choose, &QToolButton::clicked, this, [this] { chooseImage(); });
    QToolButton *remove = iconButton("tiling-wallpaper-remove", "hide_image", QStringLiteral("removeBackground"));
    connect(remove, &QToolButton::clicked, this, [this] { removeImage(); });
    // Kept so refresh() can hide it while no image is set.
    m_removeImage = remove;
    column->addLayout(row);

    // Stays hidden until a chosen file fails the check in isUsableImage.
    m_imageError = label(QStringLiteral("couldNotOpenImage"), block, "tiling-wallpaper-error");
    setTextRole(m_imageError, "error");
    column->addWidget(m_imageError);

    // The opacity slider sits in its own block so refresh() can hide it whenever no background
    // image is set.
    m_opacityBlock = new QWidget(block);
    auto *opacityColumn = new QVBoxLayout(m_opacityBlock);
    opacityColumn->setContentsMargins(0, 0, 0, 0);
    QLabel *opacityLabel = label(QStringLiteral("windowOpacity"), m_opacityBlock);
    opacityColumn->addWidget(opacityLabel);
    auto *sliderRow = new QHBoxLayout;
    m_opacity = new QSlider(Qt::Horizontal, m_opacityBlock);
    m_opacity->setObjectName(QStringLiteral("tiling-window-opacity"));
    m_opacity->setRange(0, kOpacitySteps);
    // Page Up and Page Down move by one step, the same as the arrow keys.
    m_opacity->setPageStep(1);
    translated([this, opacityLabel] { m_opacity->setAccessibleName(opacityLabel->text()); });
    m_opacityValue = new QLabel(m_opacityBlock);
    m_opacityValue->setObjectName(QStringLiteral("tiling-window-opacity-value"));
    m_opacityValue->setMinimumWidth(44);
    m_opacityValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(m_opacity, &QSlider::valueChanged, this, [this](int step) {
        // Step 3 stores the minimum plus 0.15; the label shows it as a whole percentage.
        m_state.windowOpacity = opacityOfStep(step);
        m_opacityValue->setText(QString::number(std::lround(m_state.windowOpacity * 100)) + QLatin1Char('%'));
    });
    sliderRow->addWidget(m_opacity, 1);
    sliderRow->addWidget(m_opacityValue);
    opacityColumn->addLayout(sliderRow);
    column->addWidget(m_opacityBlock);
    return block;
}

QWidget *SettingsDialog::buildAccentBlock()
{
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(heading(QStringLiteral("accentColor"), block));
    m_swatchRow = new QWidget(block);
    m_swatchRow->setObjectName(QStringLiteral("tiling-accent-swatches"));
    // Swatches wrap onto further rows with 8-pixel gaps; rebuildSwatches() fills this layout.
    new FlowLayout(m_swatchRow, 8, 8);
    m_followTheme = button(QStringLiteral("followTheme"), "tiling-accent-theme", "outlined", m_swatchRow);
    m_followTheme->setCheckable(true);
    // Following the theme is left by choosing a colour; turning it off
    // on its own only shows it on again.
    connect(m_followTheme, &QPushButton::toggled, this, [this](bool on) {
        // Turning the button off leaves the accent unset, so the refresh shows it checked again.
        if (on)
            m_state.tilingAccent.reset();
        refresh();
    });
    m_customAccent = contentButton(QString(), "tiling-accent-custom", "outlined", m_swatchRow);
    connect(m_customAccent, &QPushButton::clicked, this, [this] { chooseCustomAccent(); });
    column->addWidget(m_swatchRow);
    QLabel *note = label(QStringLiteral("accentColorNote"), block);
    setTextRole(note, "caption");
    column->addWidget(note);
    return block;
}

void SettingsDialog::rebuildSwatches()
{
    // The preset accents come first, then the recently used ones.
    QList<std::uint32_t> colours(TilingAppearance::presetAccents.begin(), TilingAppearance::presetAccents.end());
    colours += m_state.recentAccents;
    // An unchanged list returns early, so the refresh after every click does not recreate the
    // swatch buttons.
    if (colours == m_swatchColours)
        return;
    m_swatchColours = colours;
    QLayout *flow = m_swatchRow->layout();
    // takeAt removes the layout items only; the follow-theme and custom buttons are added back
    // below, and the old swatches are handed to retireLater.
    while (QLayoutItem *item = flow->takeAt(0))
        delete item;
    for (QWidget *swatch : std::as_const(m_swatches))
        retireLater(swatch);
    m_swatches.clear();
    // Order in the flow: follow theme first, then one swatch per colour, then the custom colour
    // button last.
    flow->addWidget(m_followTheme);
    for (const std::uint32_t colour : std::as_const(colours)) {
        auto *swatch = new AccentSwatch(colour, m_swatchRow);
        // The chosen swatch stays chosen when pressed again.
        connect(swatch, &QAbstractButton::toggled, this, [this, colour](bool on) {
            if (on)
                m_state.tilingAccent = colour;
            refresh();
        });
        flow->addWidget(swatch);
        // A widget added to a parent that is already shown does not show itself, so this is set
        // explicitly.
        swatch->setVisible(true);
        m_swatches.append(swatch);
    }
    flow->addWidget(m_customAccent);
}

void SettingsDialog::addShortcutRow(QVBoxLayout *column, ShortcutFamily family, const QString &name,
    std::function<QString()> title, const QString &objectName)
{
    auto *row = new QHBoxLayout;
    auto *caption = new QLabel(m_tilingSection);
    caption->setTextFormat(Qt::PlainText);
    caption->setWordWrap(true);
    row->addWidget(caption, 1);
    // Created with no object name; the caller's name is set on the next line.
    QPushButton *control = contentButton(QString(), "", "outlined", m_tilingSection);
    control->setObjectName(objectName);
    control->setMinimumWidth(150);
    // The key combination shows on the button; the row's title names it
    // (refresh() gives the button both as its accessible name).
    translated([caption, title] { caption->setText(title()); });
    connect(control, &QPushButton::clicked, this, [this, family, name] { editShortcut(family, name); });
    row->addWidget(control);
    column->addLayout(row);
    // Recorded so refresh() can write the current keys onto every button.
    m_shortcutRows.append({family, name, caption, control});
}

void SettingsDialog::buildShortcutGroups(QVBoxLayout *column)
{
    QWidget *section = m_tilingSection;
    // Each reset button calls one member of SettingsDialogState and then refreshes; a divider
    // follows it.
    const auto resetButton = [&](const QString &key, const char *objectName, void (SettingsDialogState::*reset)()) {
        QPushButton *control = button(key, objectName, "text", section);
        connect(control, &QPushButton::clicked, this, [this, reset] {
            (m_state.*reset)();
            refresh();
        });
        auto *row = new QHBoxLayout;
        row->addWidget(control);
        row->addStretch(1);
        column->addLayout(row);
        column->addWidget(divider(section));
    };

    // The three families of ordinary chords, each with its own reset.
    struct ChordGroup {
        QString heading;
        std::optional<QString> hint;
        ShortcutFamily family;
        QStringList names;
        QString (*title)(const QString &name, Language language);
        const char *rowPrefix;
        QString reset;
        const char *resetName;
        void (SettingsDialogState::*resetter)();
    };
    // Each group becomes a heading, an optional hint, one row per name with the object name prefix
    // + name, and then its reset button.
    const ChordGroup groups[] = {
        {QStringLiteral("shortcutsMoveHeading"), QStringLiteral("shortcutsMoveHint"), ShortcutFamily::Move,
            TilingShortcuts::moveDirections(), moveTitle, "shortcut-", QStringLiteral("resetToAltArrows"),
            "reset-move-shortcuts", &SettingsDialogState::resetMove},
        {QStringLiteral("chainNavigation"), std::nullopt, ShortcutFamily::Navigation,
            TilingShortcuts::navigationNames(), navigationTitle, "navigation-", QStringLiteral("resetToCtrlPageUpDown"),
            "reset-navigation-shortcuts", &SettingsDialogState::resetNavigation},
        {QStringLiteral("activeWindowActions"), std::nullopt, ShortcutFamily::WindowAction,
            TilingShortcuts::windowActionNames(), windowActionTitle, "window-shortcut-",
            QStringLiteral("resetWindowShortcuts"), "reset-window-shortcuts", &SettingsDialogState::resetWindowActions},
    };
    for (const ChordGroup &group : groups) {
        column->addWidget(heading(group.heading, section));
        if (group.hint) {
            QLabel *hint = label(*group.hint, section);
            setTextRole(hint, "caption");
            column->addWidget(hint);
        }
        for (const QString &name : group.names) {
            const auto title = group.title;
            // The title function and the name are captured, and the language is read only when the
            // closure runs, so the titles follow a change of language.
            addShortcutRow(
                column, group.family, name, [this, name, title] { return title(name, m_state.language()); },
                QLatin1String(group.rowPrefix) + name);
        }
        resetButton(group.reset, group.resetName, group.resetter);
    }

    column->addWidget(heading(QStringLiteral("toolbarShortcutsHeading"), section));
    QLabel *note = label(QStringLiteral("toolbarShortcutsNote"), section);
    setTextRole(note, "caption");
    column->addWidget(note);
    QLabel *prefixLabel = label(QStringLiteral("sharedToolbarPrefix"), section);
    column->addWidget(prefixLabel);
    m_prefix = new QComboBox(section);
    m_prefix->setObjectName(QStringLiteral("toolbar-prefix"));
    // Thirty keys: a list that scrolls rather than one that runs off the screen.
    m_prefix->setMaxVisibleItems(12);
    // Each item's data is the key's usage code; the label set here is replaced by the localized
    // key name in the closure below.
    for (const keys::PhysicalKey key : TilingToolKeys::toolModifiers())
        m_prefix->addItem(TilingToolKeys::keyLabel(key), QVariant::fromValue(keys::usage(key)));
    translated([this, prefixLabel] {
        m_prefix->setAccessibleName(prefixLabel->text());
        const QList<keys::PhysicalKey> &modifiers = TilingToolKeys::toolModifiers();
        for (int index = 0; index < modifiers.size(); ++index)
            m_prefix->setItemText(index, TilingToolKeys::keyName(modifiers.at(index), m_state.language()));
    });
    prefixLabel->setBuddy(m_prefix);
    connect(m_prefix, &QComboBox::currentIndexChanged, this, [this](int index) { choosePrefix(index); });
    column->addWidget(m_prefix);
    // One row per toolbar command, keyed by command id, with the command's own title key.
    for (const Command &command : commandTable()) {
        addShortcutRow(
            column, ShortcutFamily::Toolbar, command.id, [this, key = command.titleKey] { return sayKey(key); },
            QStringLiteral("toolbar-key-") + command.id);
    }
    resetButton(QStringLiteral("resetToolbarShortcuts"), "reset-toolbar-shortcuts", &SettingsDialogState::resetToolbar);
}

// --- showing the state ---------------------------------------------------------

void SettingsDialog::refresh()
{
    // Texts come first, so the row captions read below are already in the current language.
    for (const auto &apply : std::as_const(m_texts))
        apply();
    const SettingsDialogState &s = m_state;
    // Blocked signals keep the setters below from calling the handlers, which would change the
    // state and call refresh() again.
    const QSignalBlocker blockLanguage(m_language);
    m_language->setCurrentIndex(indexOf(kLanguages, s.languagePreference));
    const QSignalBlocker blockTheme(m_theme);
    m_theme->setCurrentIndex(indexOf(kThemes, s.themePreference));
    const QSignalBlocker blockSwitch(m_tilingSwitch);
    m_tilingSwitch->setChecked(s.tilingMode);
    m_tilingSection->setVisible(s.tilingMode);

    // Shows only the file name of the chosen image; the whole path is kept in the state.
    m_imageName->setText(s.tilingImage ? fileNameOf(*s.tilingImage) : sayKey(QStringLiteral("notSelected")));
    m_removeImage->setVisible(s.tilingImage.has_value());
    m_imageError->setVisible(s.imageError);
    m_opacityBlock->setVisible(s.tilingImage.has_value());
    // Only the user's move changes the stored opacity: a value between two
    // steps (0.62) stays as it is until then.
    const QSignalBlocker blockOpacity(m_opacity);
    m_opacity->setValue(opacityStep(s.windowOpacity));
    m_opacityValue->setText(QString::number(std::lround(s.windowOpacity * 100)) + QLatin1Char('%'));

    rebuildSwatches();
    const QSignalBlocker blockFollow(m_followTheme);
    m_followTheme->setChecked(!s.tilingAccent);
    // The filled "tonal" look marks following the theme as the current choice.
    setButtonVariant(m_followTheme, s.tilingAccent ? "outlined" : "tonal");
    for (AccentSwatch *swatch : std::as_const(m_swatches)) {
        const QSignalBlocker blockSwatch(swatch);
        // An unset accent never equals a swatch colour, so no swatch is checked while the theme is
        // followed.
        swatch->setChecked(s.tilingAccent == swatch->colour());
    }
    setButtonLabel(m_customAccent,
        s.tilingAccent ? QLatin1Char('#') + hexDigits(*s.tilingAccent) : sayKey(QStringLiteral("customColor")));

    const TilingShortcuts &map = s.tilingShortcuts;
    for (const ShortcutRow &row : std::as_const(m_shortcutRows)) {
        QString text;
        switch (row.family) {
        case ShortcutFamily::Move:
            text = map.move.value(row.name).label();
            break;
        case ShortcutFamily::Navigation:
            text = map.navigation.value(row.name).label();
            break;
        case ShortcutFamily::WindowAction:
            text = map.windowActions.value(row.name).label();
            break;
        case ShortcutFamily::Toolbar:
            // Toolbar keys are labelled through the shortcut map with the dialog's language; the
            // other families use the binding's own label.
            text = map.toolLabel(row.name, m_state.language());
            break;
        }
        setButtonLabel(row.button, text);
        // A screen reader names the row first, then its keys.
        row.button->setAccessibleName(row.caption->text() + QStringLiteral(": ") + text);
    }
    const QSignalBlocker blockPrefix(m_prefix);
    // A stored modifier that is not in the list selects the first entry.
    m_prefix->setCurrentIndex(std::max<int>(0, TilingToolKeys::toolModifiers().indexOf(map.toolModifier)));
}

// --- actions -------------------------------------------------------------------

void SettingsDialog::openPage(const char *path)
{
    // The page address is built from the path and the language code chosen in the dialog.
    m_hooks.openUrl(productPageUrl(path, m_state.languageCode()));
}

QCoro::Task<bool> SettingsDialog::isUsableImage(QString path)
{
    const QFileInfo info(path);
    // Missing, unreadable or oversized files are refused before any decoding; the size limit keeps
    // large files from being read at all.
    if (!info.isFile() || !info.isReadable() || info.size() > kMaxImageBytes)
        co_return false;
    // Decodes through the bounded image loader; a file that does not decode gives a null image and
    // is refused.
    const QImage frame = co_await images::decodeBounded(path);
    co_return !frame.isNull();
}

QCoro::Task<void> SettingsDialog::chooseImage()
{
    QPointer<SettingsDialog> self(this);
    // Each choice takes a new generation; after each await, a result is dropped if a later choice
    // or removeImage() has bumped the counter since.
    const int generation = ++m_imageGeneration;
    const QString title = sayKey(QStringLiteral("chooseImage"));
    const QString filter = sayKey(QStringLiteral("images")) + QStringLiteral(" (*.png *.jpg *.jpeg *.webp)");
    // The hook is copied before the await, so the call keeps its own copy of the chooser.
    const auto chooser = m_hooks.chooseImage;
    const QPointer<QWidget> parent(this);
    const std::optional<QString> chosen = co_await chooser(parent, title, filter);
    // The dialog may have been closed, the chooser cancelled, or a newer choice started while it
    // was open.
    if (!self || !chosen || generation != m_imageGeneration)
        co_return;
    m_checkingImage = true;
    const bool usable = co_await isUsableImage(*chosen);
    if (!self || generation != m_imageGeneration)
        co_return;
    m_checkingImage = false;
    // A file that fails keeps the previous image and only shows the error line.
    if (usable)
        m_state.tilingImage = *chosen;
    m_state.imageError = !usable;
    refresh();
}

void SettingsDialog::removeImage()
{
    // A check still running for an earlier choice must not bring it back.
    ++m_imageGeneration;
    m_checkingImage = false;
    m_state.tilingImage.reset();
    m_state.imageError = false;
    refresh();
}

QCoro::Task<void> SettingsDialog::chooseCustomAccent()
{
    QPointer<SettingsDialog> self(this);
    const QString title = sayKey(QStringLiteral("accentColor"));
    const QPointer<QWidget> parent(this);
    const std::optional<std::uint32_t> colour
        = co_await askForColor(parent, title, m_state.tilingAccent, m_state.language());
    // The dialog may have closed while the colour picker was open; a cancelled pick changes
    // nothing.
    if (!self || !colour)
        co_return;
    // The state stores the colour as the accent; the refresh afterwards also rebuilds the
    // swatches.
    m_state.pickCustomAccent(*colour);
    refresh();
}

QCoro::Task<void> SettingsDialog::editShortcut(ShortcutFamily family, QString name)
{
    QPointer<SettingsDialog> self(this);
    // The keys already taken are collected before capturing, so the capture can refuse them.
    const TakenKeys taken = m_state.taken(family, name);
    const QPointer<QWidget> parent(this);
    if (family == ShortcutFamily::Toolbar) {
        const std::optional<ToolKey> key
            = co_await captureToolKey(parent, taken.letters, taken.signatures, m_state.language());
        if (!self || !key)
            co_return;
        // A toolbar capture gives either a single key, stored as the command's letter, or a full
        // chord, stored as a binding.
        if (const auto *letter = std::get_if<keys::PhysicalKey>(&*key))
            m_state.setToolLetter(name, *letter);
        else
            m_state.setBinding(family, name, std::get<TilingBinding>(*key));
    } else {
        const std::optional<TilingBinding> binding
            = co_await captureShortcut(parent, taken.signatures, m_state.language());
        if (!self || !binding)
            co_return;
        m_state.setBinding(family, name, *binding);
    }
    refresh();
}

void SettingsDialog::choosePrefix(int index)
{
    const QList<keys::PhysicalKey> &candidates = TilingToolKeys::toolModifiers();
    // An index outside the list, such as -1 from an emptied drop-down, is ignored.
    if (index < 0 || index >= candidates.size())
        return;
    // The state refuses a prefix that clashes with other keys and keeps the stored one; the user
    // is told why.
    if (!m_state.choosePrefix(candidates.at(index))) {
        notify(QStringLiteral("prefixConflicts"));
    }
    // The drop-down shows the stored prefix again, whichever way it went.
    refresh();
}

QCoro::Task<std::optional<SettingsChoice>> showSettingsDialog(
    QPointer<QWidget> parent, SettingsRequest request, SettingsDialog::Hooks hooks)
{
    // No parent to show the dialog on: answered as if cancelled.
    if (!parent)
        co_return std::nullopt;
    auto *dialog = new SettingsDialog(std::move(request), std::move(hooks), parent);
    // Reads the state chosen in the dialog as the answer that showForAnswer yields.
    const auto read = [](const SettingsDialog &d) { return std::optional<SettingsChoice>(d.choice()); };
    co_return co_await showForAnswer(dialog, read);
}

} // namespace corvane
