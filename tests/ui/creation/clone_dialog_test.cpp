/*
 * Tests the clone-repository question end to end. Each test starts askForClone over a shown parent
 * widget with a scripted folder chooser and collects the coroutine's result into a shared Answer.
 * It then finds the dialog by object name and drives it with real keys and clicks. The fixture's
 * open returns the dialog only once it is active, so keys reach its focused field. finished waits
 * for the coroutine to finish, and an empty optional in the answer means the dialog closed without
 * a request.
 */
#include "creation_test_support.h"

#include "support/qt_printers.h"
#include "ui/creation/repository_dialogs.h"
#include "ui/views/view_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

using CloneAnswer = Answer<std::optional<CloneRequest>>;

class CloneDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent.show();
        // Active before a dialog opens over it, so that its activation
        // never arrives after the dialog's.
        ASSERT_TRUE(becameActive(&parent));
    }

    CloneRepositoryDialog *open(const QString &initialUrl)
    {
        // collect receives the Answer as a shared_ptr, so the pending coroutine keeps it alive for
        // as long as the question runs.
        collect(askForClone(QPointer<QWidget>(&parent), initialUrl, scriptedChooser(chooser)), answer);
        auto *dialog = waitForDialog<CloneRepositoryDialog>(QStringLiteral("clone-repository-dialog"));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_TRUE(becameActive(dialog));
        }
        return dialog;
    }

    bool finished()
    {
        // Waits on done rather than on value, because a cancelled question also completes, just
        // with an empty optional.
        return QTest::qWaitFor([this] { return answer->done; }, kWaitMs);
    }

    EnglishTexts english;
    QWidget parent;
    // Shared with the chooser lambda, which records what it was asked and answers from the script.
    std::shared_ptr<ChooserScript> chooser = std::make_shared<ChooserScript>();
    std::shared_ptr<CloneAnswer> answer = std::make_shared<CloneAnswer>();
};

} // namespace

TEST_F(CloneDialogTest, EmptyFieldsShowBothErrorsAndKeepTheDialogOpen)
{
    CloneRepositoryDialog *dialog = open(QString());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Clone repository"));
    auto *url = child<QLineEdit>(dialog, "clone-url");
    EXPECT_TRUE(url->hasFocus());
    EXPECT_TRUE(child<QLineEdit>(dialog, "clone-parent-folder")->isReadOnly());

    // Only spaces: the field is not empty, but the URL error still shows, so blank input counts as
    // missing.
    QTest::keyClicks(url, QStringLiteral("   "));
    click(child<QPushButton>(dialog, "clone-submit"));
    EXPECT_EQ(
        shownText(child<QLabel>(dialog, "clone-url-error")), QStringLiteral("Enter the repository HTTPS or SSH URL"));
    EXPECT_EQ(shownText(child<QLabel>(dialog, "clone-folder-error")),
        QStringLiteral("Choose a folder to clone the project into"));
    EXPECT_TRUE(dialog->isVisible());
    // While the dialog stays open, the coroutine has produced nothing.
    EXPECT_FALSE(answer->done);

    // Escape closes it with no answer.
    QTest::keyClick(url, Qt::Key_Escape);
    ASSERT_TRUE(finished());
    EXPECT_FALSE(answer->value);
}

TEST_F(CloneDialogTest, APrefilledUrlAndAChosenFolderComeBackTrimmed)
{
    chooser->answer = QStringLiteral("/home/me/projects ");
    // The URL is padded on both sides; the field keeps it as given, and only the answer is
    // trimmed.
    CloneRepositoryDialog *dialog = open(QStringLiteral(" https://git.example.org/team/tool.git "));
    ASSERT_NE(dialog, nullptr);
    auto *url = child<QLineEdit>(dialog, "clone-url");
    EXPECT_EQ(url->text(), QStringLiteral(" https://git.example.org/team/tool.git "));

    // A missing folder first: only the folder error shows.
    QTest::keyClick(url, Qt::Key_Return);
    EXPECT_EQ(shownText(child<QLabel>(dialog, "clone-url-error")), QString());
    EXPECT_EQ(shownText(child<QLabel>(dialog, "clone-folder-error")),
        QStringLiteral("Choose a folder to clone the project into"));

    click(child<QToolButton>(dialog, "clone-choose-folder"));
    auto *folder = child<QLineEdit>(dialog, "clone-parent-folder");
    // The chooser is a coroutine, so the folder field fills only after the event loop runs; hence
    // the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !folder->text().isEmpty(); }, kWaitMs));
    // The chooser is opened over the dialog, not over the fixture's parent widget.
    EXPECT_EQ(chooser->parent.data(), dialog);
    EXPECT_EQ(chooser->title, QStringLiteral("chooseFolder"));
    // Choosing a folder clears its error.
    EXPECT_EQ(shownText(child<QLabel>(dialog, "clone-folder-error")), QString());

    // Return is sent to the URL field, so focus is put back there first.
    url->setFocus();
    QTest::keyClick(url, Qt::Key_Return);
    ASSERT_TRUE(finished());
    ASSERT_TRUE(answer->value);
    // Both the URL and the chosen folder come back with their surrounding spaces removed.
    EXPECT_EQ(answer->value->url, QStringLiteral("https://git.example.org/team/tool.git"));
    EXPECT_EQ(answer->value->parentFolder, QStringLiteral("/home/me/projects"));
}

TEST_F(CloneDialogTest, AChooserFailureIsShownUnderTheFolder)
{
    // With a failure set, answerFolder throws GitError, and the dialog shows its text after "Could
    // not select folder: ".
    chooser->failure = QStringLiteral("no file chooser on this desktop");
    // An SSH-form URL as the prefilled value.
    CloneRepositoryDialog *dialog = open(QStringLiteral("git@git.example.org:team/tool.git"));
    ASSERT_NE(dialog, nullptr);
    click(child<QToolButton>(dialog, "clone-choose-folder"));
    auto *error = child<QLabel>(dialog, "clone-folder-error");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownText(error).isEmpty(); }, kWaitMs));
    EXPECT_EQ(shownText(error), QStringLiteral("Could not select folder: no file chooser on this desktop"));

    // "Cancel" closes without an answer.
    click(child<QPushButton>(dialog, "clone-cancel"));
    ASSERT_TRUE(finished());
    EXPECT_FALSE(answer->value);
}

TEST_F(CloneDialogTest, AParentThatGoesAwayEndsTheQuestionQuietly)
{
    // Heap-allocated so the test can delete it while the question is pending; the QPointer handed
    // to askForClone then becomes null.
    auto *owner = new QWidget;
    owner->show();
    collect(askForClone(QPointer<QWidget>(owner), QString(), scriptedChooser(chooser)), answer);
    ASSERT_NE(waitForDialog(QStringLiteral("clone-repository-dialog")), nullptr);
    delete owner;
    // Deleting the parent completes the question with an empty answer instead of leaving it
    // pending.
    ASSERT_TRUE(finished());
    EXPECT_FALSE(answer->value);
}
