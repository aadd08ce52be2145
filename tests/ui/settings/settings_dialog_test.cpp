/*
 * Drives the real SettingsDialog on screen with QTest: it shows the dialog, finds controls by
 * object name, clicks them and checks the effect. Links go through the openUrl hook when one is
 * given and through QDesktopServices otherwise, while the licence list opens as a separate
 * top-level dialog. Other tests cover focus and Escape, the tiling section switch, the toolbar
 * shortcut rows and their accessible names, the prefix drop-down and the wheel over it, and
 * SettingsDialog::isUsableImage on WebP files. The helpers below report a missing control without
 * stopping the test.
 */
#include "ui/settings/settings_dialog.h"

#include "support/await.h"
#include "support/qt_printers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Finds a button by object name anywhere under the dialog; a missing one fails through EXPECT_NE
// with its name, and nullptr is returned so callers can skip it.
QAbstractButton *button(QWidget &dialog, const char *name)
{
    auto *found = dialog.findChild<QAbstractButton *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Left-clicks the centre of the named button and does nothing more when the lookup failed.
void click(QWidget &dialog, const char *name)
{
    if (QAbstractButton *target = button(dialog, name))
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
}

} // namespace

TEST(SettingsDialogLinks, PagesOpenInTheDialogsLanguageAndTheLicencePageInTheApplication)
{
    SettingsRequest request;
    // "system" as the preference plus a Ukrainian platform language makes the dialog Ukrainian,
    // which shows in the button label and in the lang=uk query of every opened page.
    request.languagePreference = QStringLiteral("system");
    request.systemLanguage = Language::Ukrainian;
    request.executablePath = QStringLiteral("/opt/corvane/bin/corvane");
    QStringList opened;
    SettingsDialog::Hooks hooks;
    // The hook only records each address, so no browser starts and the order of the clicks can be
    // checked.
    hooks.openUrl = [&opened](const QString &address) { opened << address; };
    SettingsDialog dialog(request, hooks);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The dialog shows the executable path exactly as given in the request.
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("application-location"))->text(), request.executablePath);
    EXPECT_EQ(button(dialog, "settings-user-guide")->text(), QStringLiteral("Посібник користувача"));

    // Clicks the four page buttons in order; each must reach the hook once, in that same order.
    for (const char *name : {"settings-user-guide", "settings-terms", "settings-privacy", "settings-feedback"})
        click(dialog, name);
    EXPECT_EQ(opened,
        QStringList({"https://corvane.app/rules.html?lang=uk", "https://corvane.app/terms.html?lang=uk",
            "https://corvane.app/privacy.html?lang=uk", "https://corvane.app/feedback.html?lang=uk"}));

    // The licences do not go through the hook. They open as a top-level widget named
    // licenses-dialog, so the test polls the top-level widgets until a visible one with that name
    // appears.
    click(dialog, "component-licenses");
    QWidget *licenses = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("licenses-dialog") && top->isVisible())
                licenses = top;
        return licenses != nullptr;
    }));
    // Rejecting closes the licence dialog so it does not outlive the test.
    static_cast<QDialog *>(licenses)->reject();
}

// A WebP wallpaper is usable: Qt's image-format plugins are installed with
// the program. The picture is written here with the same plugin.
TEST(SettingsDialogImages, AWebPPictureDecodes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("wall.webp"));
    // A small solid picture written as WebP; if the writer plugin is absent, the write fails and
    // its error string is printed.
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x80, 0xC0));
    QImageWriter writer(path, "webp");
    ASSERT_TRUE(writer.write(picture)) << writer.errorString().toStdString();
    // Reading back checks that the reader detects WebP from the content and decodes the same 6x4
    // size.
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("webp"));
    const QImage decoded = reader.read();
    ASSERT_FALSE(decoded.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(decoded.size(), QSize(6, 4));
    // isUsableImage gives a result that await turns into a boolean; a file that really decodes
    // must pass.
    EXPECT_TRUE(await(SettingsDialog::isUsableImage(path)));
    // A file that only claims to be WebP is refused.
    QFile fake(folder.filePath(QStringLiteral("fake.webp")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    // A WebP-like RIFF header followed by text: the header alone must not be enough.
    fake.write("RIFF0000WEBPnot a picture");
    fake.close();
    EXPECT_FALSE(await(SettingsDialog::isUsableImage(fake.fileName())));
}

// Without a hook, pages open the desktop's way: through Qt's opener of
// addresses, which hands them to whoever handles the scheme.
class AddressCatcher : public QObject {
    Q_OBJECT

public:
    // Every address handed to open, in arrival order.
    QList<QUrl> opened;

public Q_SLOTS:
    // Declared as a slot because QDesktopServices calls the handler by its method name, "open".
    void open(const QUrl &url) { opened.append(url); }
};

TEST(SettingsDialogLinks, PagesOpenTheDesktopsWay)
{
    AddressCatcher catcher;
    // Routes https addresses to the catcher instead of the desktop opener until the handler is
    // unset.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    SettingsRequest request;
    request.languagePreference = QStringLiteral("en");
    {
        // The dialog lives in its own block so it is destroyed before the handler is removed.
        SettingsDialog dialog(request);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        click(dialog, "settings-terms");
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // With no openUrl hook, exactly one address reaches the https handler, carrying the dialog's
    // English.
    EXPECT_EQ(catcher.opened, QList<QUrl> {QUrl(QStringLiteral("https://corvane.app/terms.html?lang=en"))});
}

TEST(SettingsDialogLinks, SaveHasTheFocusAndEscapeAnswersNothing)
{
    SettingsDialog dialog(SettingsRequest {});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Save holds the focus when the dialog opens, so the Escape sent later goes to it.
    EXPECT_EQ(QApplication::focusWidget(), button(dialog, "settings-save"));
    // The tiling section is there only while the switch is on.
    EXPECT_FALSE(dialog.findChild<QWidget *>(QStringLiteral("tiling-section"))->isVisibleTo(&dialog));
    click(dialog, "tiling-mode-switch");
    EXPECT_TRUE(dialog.findChild<QWidget *>(QStringLiteral("tiling-section"))->isVisibleTo(&dialog));
    // Escape closes the dialog with the Rejected result, so no choice comes back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The toolbar rows are the command table's, named in the dialog's language.
TEST(SettingsDialogShortcuts, TheToolbarRowsAreTheCommandTablesInTheDialogsLanguage)
{
    SettingsRequest request;
    request.languagePreference = QStringLiteral("uk");
    request.tilingMode = true;
    // The dialog is never shown here, because its rows already exist as children after
    // construction.
    SettingsDialog dialog(request, SettingsDialog::Hooks {});
    QStringList rows;
    QHash<QString, QString> names;
    // findChildren returns the rows in creation order, so the names after the toolbar-key- prefix
    // must match commandNames() in content and order.
    for (const QAbstractButton *row : dialog.findChildren<QAbstractButton *>()) {
        if (!row->objectName().startsWith(QLatin1String("toolbar-key-")))
            continue;
        rows.append(row->objectName().mid(int(qstrlen("toolbar-key-"))));
        names.insert(rows.last(), row->accessibleName());
    }
    EXPECT_EQ(rows, TilingShortcuts::commandNames());
    // Each accessible name joins the command's label in the dialog's language with its key, here
    // the default prefix and the command's letter; push keeps its label untranslated.
    EXPECT_EQ(names.value(QStringLiteral("close")), QStringLiteral("Закрити активне вікно: Правий Alt + W"));
    EXPECT_EQ(names.value(QStringLiteral("graph")), QStringLiteral("Граф гілок: Правий Alt + G"));
    EXPECT_EQ(names.value(QStringLiteral("push")), QStringLiteral("Push: Правий Alt + P"));
}

// The shared prefix drop-down names its keys as people do, in the dialog's
// language, and its list stays on the screen; the wheel over it while the
// page scrolls moves the page, not the prefix.
TEST(SettingsDialogShortcuts, ThePrefixDropDownNamesKeysAndLetsTheWheelScrollThePage)
{
    SettingsRequest request;
    request.languagePreference = QStringLiteral("uk");
    request.tilingMode = true;
    SettingsDialog dialog(request, SettingsDialog::Hooks {});
    // 600 pixels is short enough that the page needs a vertical scroll bar, which
    // ASSERT_GT(bar->maximum(), 0) later requires.
    dialog.resize(640, 600);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *prefix = dialog.findChild<QComboBox *>(QStringLiteral("toolbar-prefix"));
    ASSERT_NE(prefix, nullptr);
    QStringList items;
    for (int index = 0; index < prefix->count(); ++index)
        items << prefix->itemText(index);
    // The four modifier keys come first, in a fixed order and named in Ukrainian. F13 and Num 0
    // must also be listed, and no item may show a raw name starting with Key.
    EXPECT_EQ(items.mid(0, 4), QStringList({"Правий Alt", "Лівий Alt", "Лівий Ctrl", "Правий Ctrl"}));
    EXPECT_TRUE(items.contains(QStringLiteral("F13")));
    EXPECT_TRUE(items.contains(QStringLiteral("Num 0")));
    for (const QString &item : items)
        EXPECT_FALSE(item.startsWith(QStringLiteral("Key"))) << item.toStdString();

    // The open list must fit inside the screen's available geometry, and its height is printed if
    // it does not.
    prefix->showPopup();
    QWidget *popup = prefix->view()->window();
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
    EXPECT_TRUE(prefix->screen()->availableGeometry().contains(popup->geometry()))
        << popup->geometry().height() << " px tall";
    prefix->hidePopup();

    QScrollArea *page = nullptr;
    // Climbs the combo box's parents up to the scroll area that holds the page.
    for (QWidget *parent = prefix->parentWidget(); parent && !page; parent = parent->parentWidget())
        page = qobject_cast<QScrollArea *>(parent);
    ASSERT_NE(page, nullptr);
    QScrollBar *bar = page->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Starting midway leaves room to scroll further down.
    bar->setValue(bar->maximum() / 2);
    const int before = bar->value();
    const int chosen = prefix->currentIndex();
    const QPointF at = prefix->rect().center();
    // One notch downward (angle delta -120) at the centre of the combo box, sent straight to it.
    QWheelEvent wheel(
        at, prefix->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(prefix, &wheel);
    // The combo box must ignore the wheel and keep its index, while the page scrolls down. A focus
    // policy other than WheelFocus means a wheel turn does not give it focus.
    EXPECT_EQ(prefix->currentIndex(), chosen);
    EXPECT_GT(bar->value(), before);
    EXPECT_NE(prefix->focusPolicy(), Qt::WheelFocus);
}

#include "settings_dialog_test.moc"
