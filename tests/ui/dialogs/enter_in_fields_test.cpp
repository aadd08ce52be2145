// Enter typed into any text field of any dialog stays with that field: it
// submits where the field submits (branch and tag names), adds a line in a
// multi-line field, and otherwise does nothing. It never presses a button.

#include "support/qt_printers.h"
#include "support/temp_repo.h"
#include "ui/dialogs/author_and_branch_dialogs.h"
#include "ui/dialogs/flow_dialogs.h"
#include "ui/dialogs/stash_dialog.h"
#include "ui/views/view_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

constexpr int kWaitMs = 30000;

enum class Outcome {
    Stays, // the dialog stays open and nothing runs
    Submits, // the dialog closes accepted, as its field's own Enter asks
};

// What a dialog needs to open: a repository with a change to stash, a
// private HOME for the identity dialog, and a record of commands run.
struct Surroundings {
    TempRepo repo;
    QTemporaryDir home;
    std::shared_ptr<GitService> git {makeService()};
    int commandsRun = 0;
    std::optional<QCoro::Task<std::optional<NewTag>>> tagQuestion;

    Surroundings()
    {
        repo.write("a.txt", "one\n").commit("first").write("a.txt", "two\n");
        QMap<QString, QString> environment = pinnedEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        git->setEnvironment(environment);
    }
};

QDialog *findTopLevel(const QString &objectName)
{
    QDialog *found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->objectName() == objectName && window->isVisible())
                    found = qobject_cast<QDialog *>(window);
            return found != nullptr;
        },
        kWaitMs);
    return found;
}

QCoro::Task<bool> decline()
{
    co_return false;
}

QDialog *openStash(Surroundings &s)
{
    StashDialogOptions options;
    options.git = s.git;
    options.repositoryPath = s.repo.path();
    options.runOperation = [&s](RepositoryOperation) {
        ++s.commandsRun;
        return decline();
    };
    return showStashDialog(nullptr, std::move(options));
}

QDialog *openIdentity(Surroundings &s)
{
    auto *dialog = new GitIdentityDialog(s.git);
    dialog->show();
    return dialog;
}

QDialog *openNewBranch(Surroundings &)
{
    auto *dialog = new NewBranchDialog;
    dialog->show();
    return dialog;
}

QDialog *openNewTag(Surroundings &s)
{
    s.tagQuestion.emplace(askForNewTag(nullptr, QStringLiteral("main")));
    return findTopLevel(QStringLiteral("create-tag-dialog"));
}

struct FieldCase {
    const char *field; // object name of the text field
    QDialog *(*open)(Surroundings &);
    Outcome outcome;
};

const FieldCase kCases[] = {
    {"stash-message", openStash, Outcome::Stays},
    {"git-author-name", openIdentity, Outcome::Stays},
    {"git-author-email", openIdentity, Outcome::Stays},
    {"branch-name", openNewBranch, Outcome::Submits},
    {"tag-name", openNewTag, Outcome::Submits},
    {"tag-description", openNewTag, Outcome::Stays},
};

} // namespace

TEST(EnterInDialogFields, StaysWithTheFieldAndNeverPressesAButton)
{
    EnglishTexts english;
    for (const FieldCase &c : kCases) {
        SCOPED_TRACE(c.field);
        Surroundings s;
        QPointer<QDialog> dialog = c.open(s);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        auto *field = dialog->findChild<QWidget *>(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        // Fields are disabled while a dialog loads what it shows.
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->isEnabled(); }, kWaitMs));
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        field->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), field);

        QStringList pressed;
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            QObject::connect(button, &QAbstractButton::clicked, [&pressed, button] { pressed << button->text(); });
        QTest::keyClicks(field, QStringLiteral("v2"));
        QTest::keyClick(field, Qt::Key_Return);

        EXPECT_EQ(pressed, QStringList());
        EXPECT_EQ(s.commandsRun, 0);
        ASSERT_TRUE(dialog);
        if (c.outcome == Outcome::Submits) {
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
        } else {
            EXPECT_TRUE(dialog->isVisible());
            if (auto *lines = qobject_cast<QPlainTextEdit *>(field)) {
                EXPECT_EQ(lines->toPlainText(), QStringLiteral("v2\n"));
            }
        }
        if (auto *identity = qobject_cast<GitIdentityDialog *>(dialog)) {
            EXPECT_FALSE(identity->isBusy()) << "Enter started saving the identity";
        }
        delete dialog.data();
        // A question still open ends when its dialog goes.
        if (s.tagQuestion) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return s.tagQuestion->isReady(); }, kWaitMs));
        }
    }
}
