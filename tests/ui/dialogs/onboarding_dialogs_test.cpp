/*
 * Checks onboarding and help dialogs by reading the texts of their labels and named children
 * rather than by looking at them on screen. It covers the startup setup dialog in its Git-missing
 * and SSH forms, a settings link tile, the keyboard help dialog with and without tiling shortcuts,
 * and the registry of licences with the dialog that lists them. Most tests construct an
 * EnglishTexts object first, while the Ukrainian and licence tests set the language through
 * AppLanguage::setProcessFlags.
 */
#include "ui/dialogs/onboarding_dialogs.h"

#include "core/localization/localization.h"
#include "ui/dialogs/keyboard_help.h"
#include "ui/dialogs/licenses.h"
#include "ui/dialogs/link_rows.h"
#include "ui/views/view_test_support.h"

#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Uses isHidden rather than isVisible because these dialogs are never shown: isVisible would be
// false for every label, while isHidden is true only for labels explicitly hidden.
QStringList labelTexts(const QWidget &root)
{
    QStringList texts;
    // findChildren searches recursively, so labels nested in layouts and sub-widgets are all
    // included.
    const QList<QLabel *> labels = root.findChildren<QLabel *>();
    for (const QLabel *label : labels)
        if (!label->isHidden() && !label->text().isEmpty())
            texts.append(label->text());
    return texts;
}

// Builds a failed SSH check of remote origin: a non-zero exit code and the given text as the
// probe's standard error.
GitSshCheck sshCheck(const QString &probeOutput)
{
    GitResult result;
    result.exitCode = 255;
    result.stdErr = probeOutput;
    return GitSshCheck {QStringLiteral("origin"), QStringLiteral("github.com"), result};
}

} // namespace

TEST(StartupSetupDialog, GitMissingListsTheInstallCommands)
{
    EnglishTexts english;
    // No SSH check at all selects the Git-missing form of the dialog.
    StartupSetupDialog dialog(std::nullopt);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Git not found"));
    const QStringList texts = labelTexts(dialog);
    // Each line must match one label's whole text exactly; a label with extra words would not
    // count.
    for (const char *expected : {"Corvane uses Git to work with repositories. Install Git and restart the app.",
             "Windows", "https://git-scm.com/download/win", "macOS", "xcode-select --install", "Ubuntu / Debian",
             "sudo apt install git", "Fedora", "sudo dnf install git"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    // The Git-missing form offers a single button.
    ASSERT_EQ(dialog.actions().size(), 1);
    EXPECT_EQ(dialog.actions().first()->text(), QStringLiteral("Got it"));
}

TEST(StartupSetupDialog, SshVariantShowsTheProbeMessageOnlyWhenThereIsOne)
{
    EnglishTexts english;
    const QString intro = QStringLiteral("Could not verify access to remote “origin” over SSH (github.com). Check "
                                         "your internet connection, SSH key, and repository permissions.");
    const QString step3
        = QStringLiteral("3. Test access with ssh -T git@github.com, then make sure the remote uses an SSH URL.");
    // Runs once with an empty probe output and once with a real one; the empty case must not
    // create the probe label at all.
    for (const QString &probe : {QString(), QStringLiteral("git@github.com: Permission denied (publickey).")}) {
        SCOPED_TRACE(probe.toStdString());
        StartupSetupDialog dialog(sshCheck(probe));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Check your SSH connection"));
        const QStringList texts = labelTexts(dialog);
        EXPECT_TRUE(texts.contains(intro));
        EXPECT_TRUE(texts.contains(step3));
        EXPECT_TRUE(texts.contains(QStringLiteral("ssh-keygen -t ed25519 -C \"you@example.com\"")));
        auto *message = dialog.findChild<QLabel *>(QStringLiteral("ssh-probe-message"));
        if (probe.isEmpty()) {
            EXPECT_EQ(message, nullptr);
        } else {
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->text(), probe);
        }
    }
}

TEST(StartupSetupDialog, UkrainianShowsTheSshSentencesInUkrainian)
{
    // The flags are changed only while the dialog is built and reset right after, which works
    // because its texts are fixed at construction.
    AppLanguage::setProcessFlags(false, true);
    StartupSetupDialog dialog(sshCheck({}));
    AppLanguage::setProcessFlags(false, false);
    const QStringList texts = labelTexts(dialog);
    EXPECT_TRUE(texts.contains(QStringLiteral("Не вдалося перевірити доступ до remote «origin» через SSH (github.com). "
                                              "Перевірте інтернет, SSH-ключ і права доступу до репозиторію.")))
        << texts.join(u'\n').toStdString();
}

TEST(SettingsLinkTile, PressingCallsItsAction)
{
    // Counts how many times the tile's action runs.
    int taps = 0;
    // The settings dialog hands the label over in its own language.
    SettingsLinkTile tile(QStringLiteral("description"), QStringLiteral("User guide"), [&] { ++taps; });
    EXPECT_EQ(tile.text(), QStringLiteral("User guide"));
    EXPECT_EQ(tile.accessibleName(), QStringLiteral("User guide"));
    tile.show();
    // The mouse click and the Space key below must each run the action once, hence the count of
    // two.
    QTest::mouseClick(&tile, Qt::LeftButton);
    tile.setFocus();
    QTest::keyClick(&tile, Qt::Key_Space);
    EXPECT_EQ(taps, 2);
    // For example, the privacy path with language "uk" becomes the page address with "?lang=uk"
    // appended.
    EXPECT_EQ(
        productPageUrl(kPrivacyPath, QStringLiteral("uk")), QStringLiteral("https://corvane.app/privacy.html?lang=uk"));
}

TEST(KeyboardHelpDialog, TheWorkspacesParagraphAndCommandsOnlyInTilingMode)
{
    EnglishTexts english;
    // A changed map: another tool modifier, and F5 for "pull".
    TilingShortcuts changed;
    // Only the tool modifier and the key for pull change; diff keeps its letter and shows the new
    // modifier, checked further down.
    changed.toolModifier = keys::physical::AltLeft;
    changed.toolOverrides.insert(QStringLiteral("pull"), TilingBinding {keys::logical::function(5)});
    for (const bool tiling : {false, true}) {
        // No shortcut map means the dialog is shown for the non-tiling mode.
        KeyboardHelpDialog dialog(tiling ? std::optional(changed) : std::nullopt);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Keyboard shortcuts"));
        QStringList keys;
        const QList<QLabel *> caps = dialog.findChildren<QLabel *>(QStringLiteral("shortcut-keys"));
        for (const QLabel *cap : caps)
            keys.append(cap->text());
        // The general shortcuts are the same four in both modes, in this order.
        EXPECT_EQ(keys, (QStringList {"Ctrl + O", "Ctrl + R", "Ctrl + M", "Ctrl + Enter"}));
        QStringList descriptions;
        const QList<QLabel *> labels = dialog.findChildren<QLabel *>(QStringLiteral("shortcut-description"));
        for (const QLabel *label : labels)
            descriptions.append(label->text());
        EXPECT_EQ(descriptions,
            (QStringList {"Open repository", "Refresh repository", "Focus commit message", "Create commit"}));
        // The tiling note exists only in tiling mode.
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("tiling-shortcuts-note")) != nullptr, tiling);

        // Every command of the table, in its order, with the keys that run it.
        QStringList commands;
        QHash<QString, QString> keysOf;
        QHash<QString, QString> titleOf;
        // Each command-keys label carries a "command" property naming its command, so keys and
        // titles can be paired by name rather than by position.
        for (const QLabel *cap : dialog.findChildren<QLabel *>(QStringLiteral("command-keys"))) {
            commands.append(cap->property("command").toString());
            keysOf.insert(commands.last(), cap->text());
        }
        for (const QLabel *title : dialog.findChildren<QLabel *>(QStringLiteral("command-title")))
            titleOf.insert(title->property("command").toString(), title->text());
        // Without tiling there are no command rows; with it, every command of commandNames appears
        // in that order.
        EXPECT_EQ(commands, tiling ? TilingShortcuts::commandNames() : QStringList());
        // Every command row has exactly one title.
        EXPECT_EQ(titleOf.size(), commands.size());
        if (!tiling)
            continue;
        // Diff keeps its default letter D but is shown with the changed tool modifier, while pull
        // shows its F5 override.
        EXPECT_EQ(keysOf.value(QStringLiteral("diff")), QStringLiteral("Left Alt + D"));
        EXPECT_EQ(keysOf.value(QStringLiteral("pull")), QStringLiteral("F5"));
        EXPECT_EQ(titleOf.value(QStringLiteral("diff")), QStringLiteral("Diff"));
        EXPECT_EQ(titleOf.value(QStringLiteral("close")), QStringLiteral("Close active window"));
    }
}

TEST(Licenses, IconFontIsRegisteredOnceWithItsLicenceText)
{
    // With both flags off, the paragraph checked below comes out in Russian.
    AppLanguage::setProcessFlags(false, false);
    registerIconFontLicense();
    // Registering twice must still leave a single entry, which the count below checks.
    registerIconFontLicense();
    int fonts = 0;
    QString text;
    for (const LicenseEntry &entry : registeredLicenses()) {
        if (entry.package == QLatin1String("Material Icons")) {
            ++fonts;
            text = entry.text;
        }
    }
    EXPECT_EQ(fonts, 1);
    // The registered entry holds the shipped licence alone, without the paragraph shown in front
    // of it.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Material Icons font"))) << "the licence as shipped";
    // Shown: Corvane's paragraph about the font in the interface's language,
    // an empty line, then the shipped licence file.
    text = iconFontLicenseText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Material Icons — шрифт значков")));
    // The first blank line separates the paragraph from the licence; a position above zero means
    // the paragraph is not empty.
    const qsizetype gap = text.indexOf(QStringLiteral("\n\n"));
    ASSERT_GT(gap, 0);
    EXPECT_TRUE(text.left(gap).contains(QStringLiteral("Apache License, Version 2.0")));
    // Skips the two newline characters of the gap.
    EXPECT_TRUE(text.mid(gap + 2).startsWith(QStringLiteral("Material Icons font")));
    EXPECT_TRUE(text.contains(QStringLiteral("TERMS AND CONDITIONS FOR USE, REPRODUCTION, AND DISTRIBUTION")));

    // Built after registration, so its package list contains the icon font entry.
    LicensesDialog dialog;
    auto *packages = dialog.findChild<QListWidget *>(QStringLiteral("license-packages"));
    ASSERT_NE(packages, nullptr);
    const QList<QListWidgetItem *> found = packages->findItems(QStringLiteral("Material Icons"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    packages->setCurrentItem(found.first());
    // Selecting the package shows the combined text from iconFontLicenseText, not the bare
    // registered licence.
    EXPECT_EQ(dialog.findChild<QPlainTextEdit *>(QStringLiteral("license-text"))->toPlainText(), text);
}
