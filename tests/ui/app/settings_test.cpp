/*
 * Exercises the settings dialog end to end: language preview and cancel, wallpaper choice with its
 * size and format limits, custom accent colours, tiling shortcut conflicts and resets, wallpaper
 * copies in the settings folder, the image cache, and a settings folder that cannot be written.
 * SettingsUi wraps UiDriver. Its start waits for startup and open waits until the dialog is
 * active. Its helpers for the tiling switch, image choice and drop-downs each wait for their
 * result before returning. Saving hands work to the file thread, so checks on settings.json and
 * copied wallpapers poll with waitFor instead of reading once.
 */
#include "ui_helpers.h"

#include "support/scoped_env.h"

#include "core/localization/localization.h"
#include "core/tiling/key_scheme.h"
#include "ui/common/image_cache.h"
#include "ui/settings/settings_dialog.h"
#include "ui/settings/settings_widgets.h"
#include "ui/tiling/tiling_area.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace corvane;
using namespace corvane::test;
namespace physical = corvane::keys::physical;

namespace {

// 20 × 1024 × 1024 bytes. Tests pad a PNG to exactly this size and to one byte more to probe the
// dialog's upper limit.
constexpr qint64 kLimit = 20971520;

// A 64×48 PNG encoded in memory: a small valid image for tests to pad or copy.
QByteArray pngBytes()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A real image, padded after its end to `size` bytes when given (decoders
// stop at the image's end).
QString writeFile(const QString &path, QByteArray bytes, qint64 size = 0)
{
    // Zero bytes are appended up to size, so size must be at least the image's own byte count.
    if (size > 0)
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    QFile file(path);
    // EXPECT is used instead of ASSERT so this helper can still return the path; a failed open or
    // short write marks the test failed without stopping it.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

QStringList wallpaperCopies(const QString &folder)
{
    // Names of wallpaper-* files directly in the folder, sorted by name, used to count the copies
    // kept in the settings folder.
    return QDir(folder).entryList({QStringLiteral("wallpaper-*")}, QDir::Files, QDir::Name);
}

// The started application without a repository, and its settings dialog.
struct SettingsUi {
    UiDriver ui;

    explicit SettingsUi(UiDriver::Options options = {})
        : ui(std::move(options))
    {
    }

    void start()
    {
        ui.start();
        // The helpers in this struct return void, so ASSERT can end the helper early; the calling
        // test keeps running.
        ASSERT_TRUE(ui.waitFor([this] { return ui.state().startupReady(); }));
        ui.waitIdle();
    }

    // Opens the dialog with the control named `from`: the sidebar's, or in
    // the tiling workspace its toolbar's.
    SettingsDialog *open(const QString &from = QStringLiteral("nav-settings"))
    {
        ui.click(from);
        auto *dialog = dynamic_cast<SettingsDialog *>(ui.waitForDialog(QStringLiteral("settings-dialog")));
        EXPECT_NE(dialog, nullptr);
        // Keys go where they go on a desktop only once the dialog is active.
        EXPECT_TRUE(ui.waitFor([dialog] { return QApplication::activeWindow() == dialog; }));
        return dialog;
    }

    // Saves and waits until the dialog is gone. What follows (copying a
    // wallpaper, writing the file, cleaning old copies) runs on the file
    // thread: tests wait for its outcome.
    void save()
    {
        ui.click(QStringLiteral("settings-save"));
        EXPECT_TRUE(ui.waitFor([this] { return !ui.find(QStringLiteral("settings-dialog")); }));
    }

    void switchTilingOn()
    {
        // Clicking the switch shows the tiling section; a non-empty rect on its choose button
        // shows it has been laid out and can be clicked.
        ui.click(QStringLiteral("tiling-mode-switch"));
        // The section shows once the dialog has laid it out.
        EXPECT_TRUE(ui.waitFor([this] {
            QWidget *choose = ui.find(QStringLiteral("tiling-wallpaper-choose"));
            return choose && !choose->rect().isEmpty();
        }));
    }

    // Answers the image chooser with `path` and waits until the dialog has
    // checked the file.
    void chooseImage(SettingsDialog *dialog, const QString &path)
    {
        ui.click(QStringLiteral("tiling-wallpaper-choose"));
        auto *chooser = dynamic_cast<QFileDialog *>(ui.waitForDialog(QStringLiteral("image-chooser")));
        ASSERT_NE(chooser, nullptr);
        // The chooser is pointed at the file's folder with the file selected, and accept is
        // invoked directly, so no keystrokes are needed. The wait then also covers the dialog's
        // own check of the file.
        chooser->setDirectory(QFileInfo(path).absolutePath());
        chooser->selectFile(QFileInfo(path).fileName());
        QMetaObject::invokeMethod(chooser, "accept", Qt::DirectConnection);
        ASSERT_TRUE(ui.waitFor([&] { return !ui.find(QStringLiteral("image-chooser")) && !dialog->checkingImage(); }));
    }

    // Picks item `index` of a drop-down from its open list, with keys.
    void chooseItem(const QString &objectName, int index)
    {
        auto *combo = ui.find<QComboBox>(objectName);
        ASSERT_NE(combo, nullptr);
        combo->setFocus();
        combo->showPopup();
        QAbstractItemView *list = combo->view();
        ASSERT_TRUE(ui.waitFor([list] { return list->isVisible(); }));
        // steps is the number of rows to move from the current item; from 0 to 2 presses Down
        // twice, and a negative value presses Up instead.
        const int steps = index - combo->currentIndex();
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::keyClick(list, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(ui.waitFor([list] { return !list->isVisible(); }));
    }

    QString text(const QString &objectName)
    {
        auto *button = ui.find<QAbstractButton>(objectName);
        // Buttons report their own text; any other name falls back to labelText.
        return button ? button->text() : labelText(ui, objectName);
    }

    QString settingsJson() const { return QString::fromUtf8(readFile(settingsPath())); }
    QString settingsPath() const { return ui.settingsFolder() + QStringLiteral("/settings.json"); }
};

bool showsCyrillic(const QString &text)
{
    // The block U+0400–U+04FF holds both Russian and Ukrainian letters, so a match means text that
    // was not shown in English.
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return cyrillic.match(text).hasMatch();
}

// Every text the dialog shows that is not English.
QStringList nonEnglishTexts(QWidget *dialog)
{
    QStringList found;
    for (QWidget *child : dialog->findChildren<QWidget *>()) {
        // Only children visible within the dialog count. Buttons contribute text, accessible name
        // and tooltip, and drop-downs contribute every item text.
        if (!child->isVisibleTo(dialog))
            continue;
        QString text;
        if (auto *label = qobject_cast<QLabel *>(child))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(child))
            text = button->text() + u' ' + button->accessibleName() + u' ' + button->toolTip();
        else if (auto *combo = qobject_cast<QComboBox *>(child))
            for (int i = 0; i < combo->count(); ++i)
                text += combo->itemText(i) + u' ';
        if (showsCyrillic(text))
            found << text;
    }
    if (showsCyrillic(dialog->windowTitle()))
        found << dialog->windowTitle();
    return found;
}

} // namespace

TEST(SettingsDialog, TheChosenLanguageShowsAtOnceAndCancelKeepsTheApplicationLanguage)
{
    SettingsUi s;
    s.start();
    // The application runs in Russian before the dialog opens; tiling is switched on so the tiling
    // texts are in view too.
    s.ui.state().setLanguagePreference(QStringLiteral("ru"));
    SettingsDialog *dialog = s.open();
    ASSERT_NE(dialog, nullptr);
    s.switchTilingOn();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Настройки"));
    EXPECT_EQ(s.text(QStringLiteral("settings-save")), QStringLiteral("Сохранить"));
    EXPECT_EQ(s.text(QStringLiteral("toolbar-key-settings")), QStringLiteral("Правый Alt + S"));

    auto *language = s.ui.find<QComboBox>(QStringLiteral("settings-language"));
    ASSERT_NE(language, nullptr);
    language->setFocus();
    // One step down in the language list moves from Russian to English. The open dialog must
    // relabel at once, down to the tiling switch's accessible name, while AppLanguage stays
    // non-English.
    s.ui.press(Qt::Key_Down); // Russian → English
    EXPECT_EQ(language->currentText(), QStringLiteral("English"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(s.text(QStringLiteral("settings-save")), QStringLiteral("Save"));
    EXPECT_EQ(s.text(QStringLiteral("tiling-wallpaper-name")), QStringLiteral("Not selected"));
    EXPECT_EQ(s.ui.find(QStringLiteral("tiling-mode-switch"))->accessibleName(),
        QStringLiteral("Tiling mode (experimental)"));
    EXPECT_EQ(nonEnglishTexts(dialog), QStringList());
    // The application itself has not changed language.
    EXPECT_FALSE(AppLanguage::englishFlag());

    // Cancel must keep Russian and leave tiling mode off, although the dialog had switched it on.
    s.ui.click(QStringLiteral("settings-cancel"));
    ASSERT_TRUE(s.ui.waitFor([&] { return !s.ui.find(QStringLiteral("settings-dialog")); }));
    EXPECT_EQ(s.ui.state().languagePreference(), QStringLiteral("ru"));
    EXPECT_FALSE(s.ui.state().english());
    EXPECT_FALSE(s.ui.state().tilingMode());
}

TEST(SettingsDialog, AnImageOfTwentyMebibytesIsTakenAndOneByteMoreIsRefused)
{
    QTemporaryDir pictures;
    // limit.png is exactly kLimit bytes and over.png is kLimit + 1; both decode as images, so only
    // the size separates them.
    const QString limit = writeFile(pictures.filePath(QStringLiteral("limit.png")), pngBytes(), kLimit);
    const QString over = writeFile(pictures.filePath(QStringLiteral("over.png")), pngBytes(), kLimit + 1);
    SettingsUi s;
    s.start();
    SettingsDialog *dialog = s.open();
    ASSERT_NE(dialog, nullptr);
    s.switchTilingOn();
    // The opacity control appears only once an image is chosen, and it defaults to 85%.
    EXPECT_EQ(s.ui.find(QStringLiteral("tiling-window-opacity")), nullptr); // only with an image

    s.chooseImage(dialog, limit);
    EXPECT_EQ(s.text(QStringLiteral("tiling-wallpaper-name")), QStringLiteral("limit.png"));
    EXPECT_EQ(s.ui.find(QStringLiteral("tiling-wallpaper-error")), nullptr);
    EXPECT_NE(s.ui.find(QStringLiteral("tiling-wallpaper-remove")), nullptr);
    EXPECT_EQ(s.text(QStringLiteral("tiling-window-opacity-value")), QStringLiteral("85%"));

    // The oversized file is refused with an error, and the earlier choice stays selected.
    s.chooseImage(dialog, over);
    EXPECT_EQ(s.text(QStringLiteral("tiling-wallpaper-error")),
        QStringLiteral("Could not open image. Choose PNG, JPEG or WebP up to 20 MB."));
    EXPECT_EQ(s.text(QStringLiteral("tiling-wallpaper-name")), QStringLiteral("limit.png"));

    s.save();
    ASSERT_TRUE(s.ui.waitFor([&] { return s.ui.state().settings().tilingAppearance.backgroundImage.has_value(); }));
    const std::optional<QString> stored = s.ui.state().settings().tilingAppearance.backgroundImage;
    // The accepted image is copied into the settings folder as wallpaper-<digits>, byte for byte,
    // as the only such copy, and settings.json gains its path.
    EXPECT_EQ(QFileInfo(*stored).absolutePath(), QFileInfo(s.ui.settingsFolder()).absoluteFilePath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^wallpaper-\\d+$")).match(QFileInfo(*stored).fileName()).hasMatch());
    EXPECT_EQ(readFile(*stored), readFile(limit));
    EXPECT_TRUE(s.ui.waitFor([&] { return s.settingsJson().contains(*stored); }));
    EXPECT_EQ(wallpaperCopies(s.ui.settingsFolder()), QStringList {QFileInfo(*stored).fileName()});
}

TEST(SettingsDialog, AFileNamedPngThatIsNoImageIsRefused)
{
    QTemporaryDir pictures;
    const QString fake = writeFile(pictures.filePath(QStringLiteral("x.png")), "this is a text file\n");
    SettingsUi s;
    s.start();
    SettingsDialog *dialog = s.open();
    ASSERT_NE(dialog, nullptr);
    s.switchTilingOn();
    // Text saved under a .png name does not decode, so an error shows, nothing is selected and the
    // dialog's choice holds no image.
    s.chooseImage(dialog, fake);
    EXPECT_NE(s.ui.find(QStringLiteral("tiling-wallpaper-error")), nullptr);
    EXPECT_EQ(s.text(QStringLiteral("tiling-wallpaper-name")), QStringLiteral("Not selected"));
    EXPECT_EQ(s.ui.find(QStringLiteral("tiling-wallpaper-remove")), nullptr);
    EXPECT_FALSE(dialog->choice().appearance.backgroundImage);
}

TEST(SettingsDialog, TheHexEntryTakesSixDigitsAndTheColourJoinsTheRecentList)
{
    SettingsUi s;
    s.start();
    SettingsDialog *dialog = s.open();
    ASSERT_NE(dialog, nullptr);
    s.switchTilingOn();
    EXPECT_EQ(s.text(QStringLiteral("tiling-accent-custom")), QStringLiteral("Custom color"));
    s.ui.click(QStringLiteral("tiling-accent-custom"));
    ASSERT_NE(s.ui.waitForDialog(QStringLiteral("accent-color-dialog")), nullptr);
    auto *field = s.ui.find<QLineEdit>(QStringLiteral("tiling-color-hex"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(s.ui.waitFor([field] { return QApplication::focusWidget() == field; }));
    // No accent has been set yet, so the field opens empty.
    EXPECT_EQ(field->text(), QString()); // no accent yet

    // Accepted: six hex digits in any case, an optional single # and surrounding spaces. Refused:
    // five or seven digits, an alpha pair in front, a doubled # or a non-hex letter.
    const struct {
        const char *typed;
        bool valid;
    } rows[] = {
        {"abc123", true},
        {"ABC123", true},
        {"#aBc123", true},
        {"  #abc123  ", true},
        {"abc12", false},
        {"#abc12", false},
        {"abc1234", false},
        {"ffabc123", false},
        {"##abc123", false},
        {"abc12z", false},
    };
    auto *select = s.ui.find<QPushButton>(QStringLiteral("accent-color-select"));
    for (const auto &row : rows) {
        s.ui.type(QStringLiteral("tiling-color-hex"), QString::fromLatin1(row.typed));
        EXPECT_EQ(select->isEnabled(), row.valid) << row.typed;
        // Enter in an invalid entry keeps the dialog open.
        if (!row.valid) {
            s.ui.press(Qt::Key_Return);
            EXPECT_NE(s.ui.find(QStringLiteral("accent-color-dialog")), nullptr) << row.typed;
        }
    }
    s.ui.type(QStringLiteral("tiling-color-hex"), QStringLiteral(" #abc123 "));
    s.ui.press(Qt::Key_Return);
    ASSERT_TRUE(s.ui.waitFor([&] { return !s.ui.find(QStringLiteral("accent-color-dialog")); }));

    EXPECT_EQ(s.text(QStringLiteral("tiling-accent-custom")), QStringLiteral("#ABC123"));
    // The chosen colour is stored opaque, with FF alpha before the six typed digits, so abc123
    // becomes 0xFFABC123; the swatch object name uses that value in decimal.
    auto *swatch = s.ui.find<AccentSwatch>(QStringLiteral("tiling-accent-") + QString::number(0xFFABC123u));
    ASSERT_NE(swatch, nullptr);
    EXPECT_TRUE(swatch->isChecked());
    EXPECT_EQ(swatch->accessibleName(), QStringLiteral("#ABC123"));
    // Choosing the custom colour unchecks the theme accent swatch.
    EXPECT_FALSE(s.ui.find<QAbstractButton>(QStringLiteral("tiling-accent-theme"))->isChecked());

    s.save();
    // The saved accent becomes the only entry of the recent list.
    EXPECT_TRUE(s.ui.waitFor([&] { return s.settingsJson().contains(QString::number(0xFFABC123u)); }));
    const TilingAppearance &appearance = s.ui.state().settings().tilingAppearance;
    EXPECT_EQ(appearance.accent, 0xFFABC123u);
    EXPECT_EQ(appearance.recentAccents, QList<std::uint32_t> {0xFFABC123u});
}

TEST(SettingsDialog, ACustomColourThatIsAPresetStaysOutOfTheRecentList)
{
    SettingsUi s;
    // The settings start with one recent accent, giving nine presets plus one recent swatch.
    writeFile(s.settingsPath(),
        QByteArray(R"({"languagePreference":"en","tilingMode":true,"tilingAppearance":{"recentAccents":[)")
            + QByteArray::number(0xFF00FF01u) + "]}}");
    s.start();
    SettingsDialog *dialog = s.open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChildren<AccentSwatch *>().size(), 10); // nine presets and one recent colour
    s.ui.click(QStringLiteral("tiling-accent-custom"));
    ASSERT_NE(s.ui.waitForDialog(QStringLiteral("accent-color-dialog")), nullptr);
    s.ui.type(QStringLiteral("tiling-color-hex"), QStringLiteral("6750a4"));
    s.ui.click(QStringLiteral("accent-color-select"));
    ASSERT_TRUE(s.ui.waitFor([&] { return !s.ui.find(QStringLiteral("accent-color-dialog")); }));

    // 6750a4 is one of the presets, so the swatch count stays at ten, the recent list is unchanged
    // and the preset swatch is the checked one.
    EXPECT_EQ(dialog->findChildren<AccentSwatch *>().size(), 10);
    EXPECT_TRUE(s.ui.find<AccentSwatch>(QStringLiteral("tiling-accent-") + QString::number(0xFF6750A4u))->isChecked());
    EXPECT_EQ(dialog->choice().appearance.recentAccents, QList<std::uint32_t> {0xFF00FF01u});
    EXPECT_EQ(dialog->choice().appearance.accent, 0xFF6750A4u);
}

TEST(SettingsDialog, LeftControlAsPrefixClashesWithACtrlLetterWindowAction)
{
    SettingsUi s;
    s.start();
    SettingsDialog *dialog = s.open();
    ASSERT_NE(dialog, nullptr);
    s.switchTilingOn();
    // Duplicate window becomes Ctrl+S; S is the settings command's letter.
    s.ui.click(QStringLiteral("window-shortcut-duplicate"));
    ASSERT_NE(s.ui.waitForDialog(QStringLiteral("shortcut-capture-dialog")), nullptr);
    s.ui.press(Qt::CTRL | Qt::Key_S);
    ASSERT_TRUE(s.ui.waitFor([&] { return !s.ui.find(QStringLiteral("shortcut-capture-dialog")); }));
    EXPECT_EQ(s.text(QStringLiteral("window-shortcut-duplicate")), QStringLiteral("Ctrl + S"));

    // Left Control + S would be both the duplicate-window shortcut and the settings tool key, so
    // choosing Left Control must be refused. A notice shows inside the dialog and Right Alt stays.
    const int leftControl = TilingToolKeys::toolModifiers().indexOf(physical::ControlLeft);
    s.chooseItem(QStringLiteral("toolbar-prefix"), leftControl);
    auto *notice = s.ui.find<QLabel>(QStringLiteral("transient-notice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->window(), dialog);
    EXPECT_EQ(
        notice->text(), QStringLiteral("This prefix conflicts with an assigned shortcut. Change that shortcut first."));
    EXPECT_EQ(s.ui.find<QComboBox>(QStringLiteral("toolbar-prefix"))->currentText(), QStringLiteral("Right Alt"));
    EXPECT_EQ(s.text(QStringLiteral("toolbar-key-settings")), QStringLiteral("Right Alt + S"));

    // Without the tiling section the edited map is still what Save returns.
    s.ui.click(QStringLiteral("tiling-mode-switch"));
    EXPECT_EQ(s.ui.find(QStringLiteral("tiling-section")), nullptr);
    s.save();
    const TilingShortcuts &stored = s.ui.state().settings().tilingShortcuts;
    EXPECT_FALSE(s.ui.state().tilingMode());
    // Saved shortcuts keep Right Alt and Ctrl + S for duplicate even though the tiling section was
    // hidden before saving.
    EXPECT_EQ(stored.toolModifier, physical::AltRight);
    EXPECT_EQ(stored.windowActions.value(QStringLiteral("duplicate")).label(), QStringLiteral("Ctrl + S"));
    EXPECT_TRUE(s.ui.waitFor([&] {
        return s.settingsJson().contains(QStringLiteral(R"("duplicate":{"key":115,"alt":false,"control":true)"));
    }));
}

TEST(SettingsDialog, ResettingToolbarShortcutsAlsoResetsThePrefix)
{
    SettingsUi s;
    s.start();
    SettingsDialog *dialog = s.open();
    ASSERT_NE(dialog, nullptr);
    s.switchTilingOn();
    // Left Alt as prefix and F5 for diff are both changed so the reset is shown undoing each of
    // them.
    s.chooseItem(QStringLiteral("toolbar-prefix"), TilingToolKeys::toolModifiers().indexOf(physical::AltLeft));
    EXPECT_EQ(s.text(QStringLiteral("toolbar-key-diff")), QStringLiteral("Left Alt + D"));
    s.ui.click(QStringLiteral("toolbar-key-diff"));
    ASSERT_NE(s.ui.waitForDialog(QStringLiteral("tool-key-capture-dialog")), nullptr);
    s.ui.press(Qt::Key_F5);
    ASSERT_TRUE(s.ui.waitFor([&] { return !s.ui.find(QStringLiteral("tool-key-capture-dialog")); }));
    EXPECT_EQ(s.text(QStringLiteral("toolbar-key-diff")), QStringLiteral("F5"));

    s.ui.click(QStringLiteral("reset-toolbar-shortcuts"));
    EXPECT_EQ(s.ui.find<QComboBox>(QStringLiteral("toolbar-prefix"))->currentText(), QStringLiteral("Right Alt"));
    EXPECT_EQ(s.text(QStringLiteral("toolbar-key-diff")), QStringLiteral("Right Alt + D"));
    s.save();
    // After the reset the saved shortcuts must equal the defaults in full.
    EXPECT_EQ(s.ui.state().settings().tilingShortcuts, TilingShortcuts::defaults());
}

TEST(SettingsDialog, SavingTheSameWallpaperCopiesNothingAndRemovingItDeletesEveryCopy)
{
    SettingsUi s;
    const QString folder = s.ui.settingsFolder();
    // wallpaper-100 is in use, wallpaper-50 is a stale copy and notes.txt is an unrelated file in
    // the same folder.
    const QString current = writeFile(folder + QStringLiteral("/wallpaper-100"), pngBytes());
    writeFile(folder + QStringLiteral("/wallpaper-50"), pngBytes()); // left behind by an earlier run
    writeFile(folder + QStringLiteral("/notes.txt"), "mine\n");
    writeFile(s.settingsPath(),
        QByteArray(R"({"languagePreference":"en","tilingMode":true,"tilingAppearance":{"backgroundImage":")")
            + current.toUtf8() + R"("}})");
    s.start();
    ASSERT_EQ(s.ui.state().settings().tilingAppearance.backgroundImage, current);

    ASSERT_NE(s.open(), nullptr);
    EXPECT_EQ(s.text(QStringLiteral("tiling-wallpaper-name")), QStringLiteral("wallpaper-100"));
    // Saving without a change keeps the same path, copies nothing, and leaves wallpaper-100 as the
    // only copy once wallpaper-50 is gone.
    s.save();
    EXPECT_EQ(s.ui.state().settings().tilingAppearance.backgroundImage, current);
    ASSERT_TRUE(s.ui.waitFor([&] { return wallpaperCopies(folder) == QStringList {"wallpaper-100"}; }));

    ASSERT_NE(s.open(), nullptr);
    s.ui.click(QStringLiteral("tiling-wallpaper-remove"));
    EXPECT_EQ(s.text(QStringLiteral("tiling-wallpaper-name")), QStringLiteral("Not selected"));
    EXPECT_EQ(s.ui.find(QStringLiteral("tiling-window-opacity")), nullptr);
    // Removing the wallpaper deletes every wallpaper-* file, keeps notes.txt, and writes
    // backgroundImage as null.
    s.save();
    EXPECT_FALSE(s.ui.state().settings().tilingAppearance.backgroundImage);
    ASSERT_TRUE(s.ui.waitFor([&] { return wallpaperCopies(folder).isEmpty(); }));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/notes.txt")));
    EXPECT_TRUE(s.ui.waitFor([&] { return s.settingsJson().contains(QStringLiteral(R"("backgroundImage":null)")); }));
}

// The workspace decodes its wallpaper into the one bounded image cache; a
// wallpaper replaced or removed in the settings leaves it, so no picture
// once shown stays decoded for the rest of the run.
TEST(SettingsDialog, AReplacedOrRemovedWallpaperLeavesTheImageCache)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    QTemporaryDir pictures;
    const QString sea = writeFile(pictures.filePath(QStringLiteral("sea.png")), pngBytes());
    SettingsUi s;
    const QString first = writeFile(s.ui.settingsFolder() + QStringLiteral("/wallpaper-100"), pngBytes());
    writeFile(s.settingsPath(),
        QByteArray(R"({"languagePreference":"en","tilingMode":true,"lastPath":")") + repo.path().toUtf8()
            + R"(","tilingAppearance":{"backgroundImage":")" + first.toUtf8() + R"("}})");
    s.start();
    // A missing tiling area yields a null image, so the waits treat it as showing no wallpaper.
    const auto shownWallpaper = [&] {
        auto *area = s.ui.find<TilingArea>(QStringLiteral("tiling-area"));
        return area ? area->wallpaper() : QImage();
    };
    ASSERT_TRUE(s.ui.waitFor([&] { return !shownWallpaper().isNull(); }));
    ASSERT_TRUE(images::isCached(first));

    SettingsDialog *dialog = s.open(QStringLiteral("toolbar-settings"));
    ASSERT_NE(dialog, nullptr);
    s.chooseImage(dialog, sea);
    s.save();
    std::optional<QString> second;
    // second is captured inside the wait, so it holds the new copied path once the workspace shows
    // the new image.
    ASSERT_TRUE(s.ui.waitFor([&] {
        second = s.ui.state().settings().tilingAppearance.backgroundImage;
        return second && *second != first && !shownWallpaper().isNull();
    }));
    EXPECT_TRUE(images::isCached(*second));
    EXPECT_FALSE(images::isCached(first));

    ASSERT_NE(s.open(QStringLiteral("toolbar-settings")), nullptr);
    s.ui.click(QStringLiteral("tiling-wallpaper-remove"));
    s.save();
    ASSERT_TRUE(s.ui.waitFor([&] { return shownWallpaper().isNull(); }));
    // After the wallpaper is removed, neither the first nor the second copy may stay in the image
    // cache.
    EXPECT_FALSE(images::isCached(*second));
}

TEST(SettingsDialog, ASettingsFolderThatCannotBeWrittenShowsTheErrorAndAppliesNothing)
{
    QTemporaryDir pictures;
    const QString image = writeFile(pictures.filePath(QStringLiteral("sea.png")), pngBytes());
    // A file stands where the settings folder would have to be created;
    // not even root can write there.
    const QString blocker = writeFile(pictures.filePath(QStringLiteral("blocker")), "file\n");
    SettingsUi s;
    s.start();
    const QByteArray before = readFile(s.settingsPath());
    ScopedEnv env;
    // The settings folder is redirected below a regular file after startup, so the application
    // starts normally and only the save fails.
    env.set("CORVANE_SETTINGS_DIR", QFile::encodeName(blocker + QStringLiteral("/settings")));

    SettingsDialog *dialog = s.open();
    ASSERT_NE(dialog, nullptr);
    s.switchTilingOn();
    // Item 2 of the theme list is Dark; it is chosen so a theme change can be seen not to apply.
    s.chooseItem(QStringLiteral("settings-theme"), 2); // Dark
    s.chooseImage(dialog, image);
    ASSERT_EQ(s.text(QStringLiteral("tiling-wallpaper-name")), QStringLiteral("sea.png"));
    // The failed save must show a notice on the main window. Tiling, the dark preference and the
    // image must stay unapplied, no copy may be made, and settings.json must stay byte-identical.
    s.ui.click(QStringLiteral("settings-save"));

    ASSERT_TRUE(s.ui.waitFor([&] { return s.ui.find(QStringLiteral("transient-notice")) != nullptr; }));
    auto *notice = s.ui.find<QLabel>(QStringLiteral("transient-notice"));
    EXPECT_EQ(notice->window(), &s.ui.window());
    EXPECT_EQ(notice->text(), QStringLiteral("Could not save the background image."));
    EXPECT_FALSE(s.ui.state().tilingMode());
    EXPECT_FALSE(s.ui.state().darkPreference());
    EXPECT_FALSE(s.ui.state().settings().tilingAppearance.backgroundImage);
    EXPECT_TRUE(wallpaperCopies(s.ui.settingsFolder()).isEmpty());
    EXPECT_EQ(readFile(s.settingsPath()), before);
}
