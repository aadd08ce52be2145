#include "ui/settings/settings_dialog.h"

#include "support/qt_printers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

QAbstractButton *button(QWidget &dialog, const char *name)
{
    auto *found = dialog.findChild<QAbstractButton *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void click(QWidget &dialog, const char *name)
{
    if (QAbstractButton *target = button(dialog, name))
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
}

} // namespace

TEST(SettingsDialogLinks, PagesOpenInTheDialogsLanguageAndTheLicencePageInTheApplication)
{
    SettingsRequest request;
    request.languagePreference = QStringLiteral("system");
    request.systemLanguage = Language::Ukrainian;
    request.executablePath = QStringLiteral("/opt/corvane/bin/corvane");
    QStringList opened;
    SettingsDialog::Hooks hooks;
    hooks.openUrl = [&opened](const QString &address) { opened << address; };
    SettingsDialog dialog(request, hooks);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("application-location"))->text(), request.executablePath);
    EXPECT_EQ(button(dialog, "settings-user-guide")->text(), QStringLiteral("Посібник користувача"));

    for (const char *name : {"settings-user-guide", "settings-terms", "settings-privacy", "settings-feedback"})
        click(dialog, name);
    EXPECT_EQ(opened,
        QStringList({"https://corvane.app/rules.html?lang=uk", "https://corvane.app/terms.html?lang=uk",
            "https://corvane.app/privacy.html?lang=uk", "https://corvane.app/feedback.html?lang=uk"}));

    click(dialog, "component-licenses");
    QWidget *licenses = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("licenses-dialog") && top->isVisible())
                licenses = top;
        return licenses != nullptr;
    }));
    static_cast<QDialog *>(licenses)->reject();
}

TEST(SettingsDialogLinks, SaveHasTheFocusAndEscapeAnswersNothing)
{
    SettingsDialog dialog(SettingsRequest {});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), button(dialog, "settings-save"));
    // The tiling section is there only while the switch is on.
    EXPECT_FALSE(dialog.findChild<QWidget *>(QStringLiteral("tiling-section"))->isVisibleTo(&dialog));
    click(dialog, "tiling-mode-switch");
    EXPECT_TRUE(dialog.findChild<QWidget *>(QStringLiteral("tiling-section"))->isVisibleTo(&dialog));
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
    SettingsDialog dialog(request, SettingsDialog::Hooks {});
    QStringList rows;
    QHash<QString, QString> names;
    for (const QAbstractButton *row : dialog.findChildren<QAbstractButton *>()) {
        if (!row->objectName().startsWith(QLatin1String("toolbar-key-")))
            continue;
        rows.append(row->objectName().mid(int(qstrlen("toolbar-key-"))));
        names.insert(rows.last(), row->accessibleName());
    }
    EXPECT_EQ(rows, TilingShortcuts::commandNames());
    EXPECT_EQ(names.value(QStringLiteral("close")), QStringLiteral("Закрити активне вікно: Right Alt + W"));
    EXPECT_EQ(names.value(QStringLiteral("graph")), QStringLiteral("Граф гілок: Right Alt + G"));
    EXPECT_EQ(names.value(QStringLiteral("push")), QStringLiteral("Push: Right Alt + P"));
}
