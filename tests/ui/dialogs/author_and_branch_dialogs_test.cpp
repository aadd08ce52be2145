/*
 * Tests the Git author dialog and the new-branch dialog. IdentityHome writes a .gitconfig into a
 * temporary HOME and gives a GitService an environment that points there. The dialog therefore
 * reads and writes only that file, and global() reads values back by running git with the same
 * overrides. OpenIdentityDialog builds and shows the dialog and finds its fields and buttons by
 * object name. Tests call settle() to wait out an asynchronous read or check before asserting. The
 * branch tests open their dialog with showNewBranchDialog and await the task for a trimmed name or
 * nullopt.
 */
#include "ui/dialogs/author_and_branch_dialogs.h"

#include "support/await.h"
#include "support/temp_repo.h"
#include "ui/dialogs/dialogs.h"
#include "ui/views/view_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// A private HOME whose global configuration the dialog reads and writes.
struct IdentityHome {
    QTemporaryDir home;
    // Shared with the dialog, so its git runs use the environment set below.
    std::shared_ptr<GitService> service = std::make_shared<GitService>();

    explicit IdentityHome(const QByteArray &gitconfig)
    {
        // An empty byte array still creates the file, giving a config with no user section.
        QFile file(home.filePath(QStringLiteral(".gitconfig")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(gitconfig);
        file.close();
        // QMap::insert with a map overwrites matching keys, so HOME and XDG_CONFIG_HOME from
        // overrides() win over the pinned values.
        QMap<QString, QString> environment = pinnedEnvironment();
        environment.insert(overrides());
        service->setEnvironment(environment);
    }

    QMap<QString, QString> overrides() const
    {
        return {{QStringLiteral("HOME"), home.path()},
            {QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config"))}};
    }

    QString global(const QString &key) const
    {
        // git config --get prints nothing for an unset key, so an unset value comes back as an
        // empty string; trimmed() drops git's trailing newline.
        return runGitWith(overrides(), home.path(), {"config", "--global", "--get", key}).out.trimmed();
    }

    QByteArray config() const
    {
        QFile file(home.filePath(QStringLiteral(".gitconfig")));
        // Returns empty bytes if the file cannot be opened, which lets tests compare the whole
        // file before and after.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// dialog is declared first, so it exists before the initializer list searches it for its children.
struct OpenIdentityDialog {
    GitIdentityDialog dialog;
    QLineEdit *name;
    QLineEdit *email;
    QPushButton *skip;
    QPushButton *save;

    explicit OpenIdentityDialog(const IdentityHome &home)
        : dialog(home.service)
        , name(dialog.findChild<QLineEdit *>(QStringLiteral("git-author-name")))
        , email(dialog.findChild<QLineEdit *>(QStringLiteral("git-author-email")))
        , skip(dialog.findChild<QPushButton *>(QStringLiteral("skip-git-identity")))
        , save(dialog.findChild<QPushButton *>(QStringLiteral("save-git-identity")))
    {
        // One combined check; a renamed object name shows up here instead of as a later null
        // dereference.
        EXPECT_TRUE(name && email && skip && save);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    void settle()
    {
        // Both the initial read and the terminal-mode check run while isBusy() is true.
        spinUntil([this] { return !dialog.isBusy(); });
    }

    void type(QLineEdit *field, const QString &text)
    {
        // Clearing first makes the field hold exactly the given text, even across loop iterations.
        field->clear();
        QTest::keyClicks(field, text);
    }
};

// All refused combinations share this single message.
const QString kInvalid = QStringLiteral("Enter a name and email without line breaks or < > characters.");

} // namespace

TEST(GitIdentityDialog, OpensWithTheGlobalValuesAndRefusesToCloseWhileReading)
{
    EnglishTexts english;
    IdentityHome home("[user]\n\tname = Ada Lovelace\n");
    OpenIdentityDialog open(home);
    EXPECT_EQ(open.dialog.windowTitle(), QStringLiteral("Git commit author"));
    // The dialog starts busy reading the global config, with both buttons disabled until the read
    // ends.
    ASSERT_TRUE(open.dialog.isBusy());
    EXPECT_FALSE(open.skip->isEnabled());
    EXPECT_FALSE(open.save->isEnabled());
    // Escape is ignored while the read is still running.
    QTest::keyClick(&open.dialog, Qt::Key_Escape);
    EXPECT_TRUE(open.dialog.isVisible());

    open.settle();
    EXPECT_EQ(open.name->text(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(open.email->text(), QString());
    // A value that Git does not have leaves its field empty without showing an error.
    EXPECT_EQ(open.dialog.message(), QString()) << "an unset value is not an error when opening";
    EXPECT_TRUE(open.save->isEnabled());

    // "Continue without changes" closes without writing.
    QTest::mouseClick(open.skip, Qt::LeftButton);
    EXPECT_FALSE(open.dialog.isVisible());
    EXPECT_EQ(home.global("user.email"), QString());
}

TEST(GitIdentityDialog, RefusesValuesGitCannotStoreBeforeWriting)
{
    EnglishTexts english;
    IdentityHome home("[user]\n\tname = Ada\n\temail = ada@example.com\n");
    const QByteArray before = home.config();
    OpenIdentityDialog open(home);
    open.settle();
    // Refused, in order: angle brackets in the name, a name of only blanks, an empty email, and a
    // '>' in the email.
    const QList<std::pair<QString, QString>> refused {
        {"Ada <x>", "ada@example.com"},
        {"   ", "ada@example.com"},
        {"Ada", ""},
        {"Ada", "ada@example.com>"},
    };
    for (const auto &[name, email] : refused) {
        SCOPED_TRACE((name + " / " + email).toStdString());
        open.type(open.name, name);
        open.type(open.email, email);
        QTest::mouseClick(open.save, Qt::LeftButton);
        // Not busy means the dialog refused the input before starting any write.
        EXPECT_FALSE(open.dialog.isBusy());
        EXPECT_TRUE(open.dialog.isVisible());
        EXPECT_EQ(open.dialog.message(), kInvalid);
    }
    // Byte-for-byte the same file shows nothing was written for any refused pair.
    EXPECT_EQ(home.config(), before);
}

TEST(GitIdentityDialog, SaveWritesTheTrimmedValuesAndCloses)
{
    EnglishTexts english;
    IdentityHome home("");
    OpenIdentityDialog open(home);
    open.settle();
    open.type(open.name, QStringLiteral("  Grace Hopper "));
    open.type(open.email, QStringLiteral("grace@example.com"));
    QTest::mouseClick(open.save, Qt::LeftButton);
    // The write runs asynchronously, so the dialog is busy right after the click and closes only
    // when the write finishes.
    EXPECT_TRUE(open.dialog.isBusy());
    spinUntil([&] { return !open.dialog.isVisible(); });
    EXPECT_EQ(open.dialog.result(), QDialog::Accepted);
    // The leading and trailing blanks of "  Grace Hopper " are trimmed away before the value is
    // stored.
    EXPECT_EQ(home.global("user.name"), QStringLiteral("Grace Hopper"));
    EXPECT_EQ(home.global("user.email"), QStringLiteral("grace@example.com"));
}

TEST(GitIdentityDialog, TerminalModeGuidesAndChecksTheSettings)
{
    EnglishTexts english;
    IdentityHome home("[user]\n\tname = Ada\n");
    OpenIdentityDialog open(home);
    open.settle();
    open.dialog.findChild<QPushButton *>(QStringLiteral("git-identity-in-terminal"))->click();
    // Terminal mode hides the form fields and Save, and keeps Skip visible.
    EXPECT_TRUE(open.dialog.isTerminalMode());
    EXPECT_FALSE(open.save->isVisible());
    EXPECT_TRUE(open.skip->isVisible());
    EXPECT_FALSE(open.name->isVisible());

    auto *copy = open.dialog.findChild<QPushButton *>(QStringLiteral("copy-git-identity-commands"));
    QTest::mouseClick(copy, Qt::LeftButton);
    // Placeholder values first, then a blank line, then the commands that read the settings back.
    EXPECT_EQ(QApplication::clipboard()->text(),
        QStringLiteral("git config --global user.name \"Your name\"\n"
                       "git config --global user.email \"you@example.com\"\n\n"
                       "git config --global --get user.name\n"
                       "git config --global --get user.email"));

    auto *check = open.dialog.findChild<QPushButton *>(QStringLiteral("check-git-identity"));
    auto *verified = open.dialog.findChild<QLabel *>(QStringLiteral("git-identity-verified"));
    QTest::mouseClick(check, Qt::LeftButton);
    open.settle();
    // The name is set but the email is not, so the check reports what is missing and hides the
    // verified label.
    EXPECT_EQ(open.dialog.message(), QStringLiteral("Name or email is still missing."));
    EXPECT_FALSE(verified->isVisible());

    // The user runs the commands in a terminal, then checks again.
    runGitWith(home.overrides(), home.home.path(), {"config", "--global", "user.email", "ada@example.com"});
    QTest::mouseClick(check, Qt::LeftButton);
    open.settle();
    EXPECT_EQ(open.dialog.message(), QString());
    EXPECT_TRUE(verified->isVisible());
    EXPECT_EQ(verified->text(), QStringLiteral("Name and email are configured in Git."));

    // Back in the app the message is cleared and saving is offered again.
    open.dialog.findChild<QPushButton *>(QStringLiteral("git-identity-in-app"))->click();
    EXPECT_TRUE(open.save->isVisible());
    // The name field still holds the value read when the dialog opened.
    EXPECT_EQ(open.name->text(), QStringLiteral("Ada"));
}

TEST(NewBranchDialog, AsksAgainForABlankNameAndReturnsItTrimmed)
{
    EnglishTexts english;
    QWidget window;
    window.show();
    auto task = showNewBranchDialog(&window);
    // The dialog is created as a child of window, which is how the test finds it.
    auto *dialog = window.findChild<NewBranchDialog *>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog->field());

    // "Create" with a blank name keeps the dialog open.
    QTest::keyClicks(dialog->field(), QStringLiteral("   "));
    // The last action is Create; giving it focus lets Return activate it.
    dialog->actions().last()->setFocus();
    QTest::keyClick(dialog->actions().last(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    auto *error = dialog->findChild<QLabel *>(QStringLiteral("branch-name-error"));
    EXPECT_EQ(error->text(), QStringLiteral("Enter a branch name"));
    EXPECT_TRUE(error->isVisible());

    // Enter in the field submits.
    QTest::keyClicks(dialog->field(), QStringLiteral("feature/login  "));
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    EXPECT_EQ(await(std::move(task)), std::optional<QString>(QStringLiteral("feature/login")));
}

TEST(NewBranchDialog, CancelGivesNothing)
{
    QWidget window;
    window.show();
    auto task = showNewBranchDialog(&window);
    auto *dialog = window.findChild<NewBranchDialog *>();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->field(), QStringLiteral("topic"));
    // Escape cancels even when a name has been typed, and the task then gives nullopt.
    QTest::keyClick(dialog->field(), Qt::Key_Escape);
    EXPECT_EQ(await(std::move(task)), std::nullopt);
}
