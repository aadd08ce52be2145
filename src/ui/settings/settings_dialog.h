#pragma once

#include "ui/common/keyboard_dialog.h"
#include "ui/settings/settings_dialog_state.h"
#include "ui/settings/settings_values.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace corvane {

class AccentSwatch;
class ToggleSwitch;

// Every preference in one place: language, theme, tiling mode and, with the
// tiling mode on, the workspace's wallpaper, window opacity, accent colour
// and keyboard map; also the git author, the documentation and legal pages
// and the component licences. It edits copies: nothing takes effect until
// the root state applies what Save returns. Its own texts follow the
// language chosen in it at once.
class SettingsDialog : public KeyboardDialog {
    Q_OBJECT
public:
    // Files larger than this are refused as wallpapers (20 MiB).
    static constexpr qint64 kMaxImageBytes = 20 * 1024 * 1024;

    // What the dialog reaches outside itself. Left empty, each one uses the
    // real thing: the platform's file chooser, the desktop's browser (and a
    // short notice when the desktop could not open a page).
    struct Hooks {
        // Asks for one image file; nothing when cancelled.
        std::function<QCoro::Task<std::optional<QString>>(QPointer<QWidget> parent, QString title, QString filter)>
            chooseImage;
        std::function<void(const QString &address)> openUrl;
    };

    explicit SettingsDialog(SettingsRequest request, Hooks hooks = {}, QWidget *parent = nullptr);

    const SettingsDialogState &state() const { return m_state; }
    // The record Save answers with.
    SettingsChoice choice() const { return m_state.result(); }
    // A chosen image is still being checked.
    bool checkingImage() const { return m_checkingImage; }

    // Whether `path` can become the wallpaper: a readable file of at most
    // kMaxImageBytes whose first frame decodes. Decoding runs off the GUI
    // thread.
    static QCoro::Task<bool> isUsableImage(QString path);

private:
    struct ShortcutRow {
        ShortcutFamily family;
        QString name;
        QLabel *caption;
        QPushButton *button;
    };

    void build();
    QWidget *buildTilingSection();
    QWidget *buildImageBlock();
    QWidget *buildAccentBlock();
    void buildShortcutGroups(QVBoxLayout *column);
    void rebuildSwatches();

    // A translation key or Russian source text in the dialog's language,
    // which follows the language chosen in it rather than the window's.
    QString sayKey(const QString &key) const;
    // Runs `apply` now and again whenever the dialog's language changes.
    void translated(std::function<void()> apply);
    QLabel *label(const QString &key, QWidget *parent, const char *objectName = nullptr);
    QLabel *heading(const QString &key, QWidget *parent);
    QPushButton *button(const QString &key, const char *objectName, const char *variant, QWidget *parent);
    void addShortcutRow(QVBoxLayout *column, ShortcutFamily family, const QString &name, std::function<QString()> title,
        const QString &objectName);

    // Shows every value of the state (and every text in its language).
    void refresh();
    void notify(const QString &key);

    QCoro::Task<void> chooseImage();
    void removeImage();
    QCoro::Task<void> chooseCustomAccent();
    QCoro::Task<void> editShortcut(ShortcutFamily family, QString name);
    void choosePrefix(int index);
    void openPage(const char *path);

    SettingsRequest m_request;
    Hooks m_hooks;
    SettingsDialogState m_state;
    QList<std::function<void()>> m_texts;
    bool m_checkingImage = false;
    int m_imageGeneration = 0;

    QComboBox *m_language = nullptr;
    QComboBox *m_theme = nullptr;
    ToggleSwitch *m_tilingSwitch = nullptr;
    QWidget *m_tilingSection = nullptr;
    QLabel *m_imageName = nullptr;
    QAbstractButton *m_removeImage = nullptr;
    QLabel *m_imageError = nullptr;
    QWidget *m_opacityBlock = nullptr;
    QSlider *m_opacity = nullptr;
    QLabel *m_opacityValue = nullptr;
    QWidget *m_swatchRow = nullptr;
    QPushButton *m_followTheme = nullptr;
    QList<AccentSwatch *> m_swatches;
    QList<std::uint32_t> m_swatchColours;
    QPushButton *m_customAccent = nullptr;
    QComboBox *m_prefix = nullptr;
    QList<ShortcutRow> m_shortcutRows;
};

// Opens the settings dialog window-modally on `parent` and completes with
// the record when the user saved, nothing otherwise.
QCoro::Task<std::optional<SettingsChoice>> showSettingsDialog(
    QPointer<QWidget> parent, SettingsRequest request, SettingsDialog::Hooks hooks = {});

} // namespace corvane
