/*
 * Tests the revert question end to end against real repositories. `start` loads a commit's details
 * from git, launches the `ask` coroutine around askToRevert, and waits for the top-level dialog
 * named "revert-dialog" to show. When that dialog closes, the answer lands in a shared Asked
 * record: a RevertChoice when confirmed, no choice when cancelled. "View changes" goes to a lambda
 * that records the chosen parent index and opens commit details against that parent, so a test can
 * check what was compared.
 */
#include "ui/history/revert_confirmation.h"

#include "core/localization/localization.h"
#include "history_fixtures.h"
#include "support/await.h"
#include "support/qt_printers.h"
#include "ui/history/commit_details.h"
#include "ui/views/diff_view.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace corvane;
using namespace corvane::test;

namespace {

// Runs the question and keeps its answer once the dialog closes.
struct Asked {
    bool done = false;
    // Empty once done means the question was cancelled. With a value, mainline holds the chosen
    // parent number, or nullopt for an ordinary commit.
    std::optional<RevertChoice> choice;
};

// All arguments are taken by value, and the state is shared through `asked`, so everything the
// coroutine uses survives after start() returns. Its Task is not kept; results are read only
// through `asked`.
QCoro::Task<void> ask(QPointer<QWidget> parent, GitCommitDetails details, std::function<void(int)> viewChanges,
    std::shared_ptr<Asked> asked)
{
    asked->choice = co_await askToRevert(parent, std::move(details), std::move(viewChanges));
    asked->done = true;
}

class RevertConfirmationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppLanguage::setProcessFlags(true, false);
        // Shown so it can act as a visible parent for the revert dialog and the details dialog.
        host.show();
    }
    void TearDown() override { AppLanguage::setProcessFlags(false, false); }

    RevertConfirmationDialog *start(const QString &repositoryPath, const QString &hash)
    {
        // The details are fetched synchronously before the question starts, so the dialog always
        // has the commit's parents to show.
        const GitCommitDetails details = await(git->commitDetails(repositoryPath, hash));
        const std::shared_ptr<GitService> service = git;
        const auto compared = comparedWith;
        // What the root state does with "View changes": the details against
        // the chosen parent.
        auto viewChanges = [service, repositoryPath, details, compared, this](int parentIndex) {
            compared->append(parentIndex);
            CommitDetailsOptions options;
            options.git = service;
            options.repositoryPath = repositoryPath;
            options.commit = details.commit;
            options.initialParentIndex = parentIndex;
            detailsDialog = showCommitDetailsDialog(&host, options);
        };
        ask(QPointer<QWidget>(&host), details, viewChanges, asked);
        // Returns null if the dialog does not show within kHistoryWaitMs, which is why each test
        // asserts it is non-null.
        return waitForDialog<RevertConfirmationDialog>(QStringLiteral("revert-dialog"));
    }

    [[nodiscard]] bool waitAnswered()
    {
        return QTest::qWaitFor([this] { return asked->done; }, kHistoryWaitMs);
    }

    QWidget host;
    std::shared_ptr<GitService> git {makeService()};
    // Once done is true it stays true, so a test that asks twice installs a fresh Asked before the
    // second question.
    std::shared_ptr<Asked> asked = std::make_shared<Asked>();
    std::shared_ptr<QList<int>> comparedWith = std::make_shared<QList<int>>();
    QPointer<CommitDetailsDialog> detailsDialog;
};

} // namespace

TEST_F(RevertConfirmationTest, AMergeCannotBeConfirmedUntilAParentIsChosen)
{
    MergeRepo merge;
    RevertConfirmationDialog *dialog = start(merge.repo.path(), merge.merge);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Revert this commit?"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("revert-commit"))->text(),
        merge.merge.left(7) + QStringLiteral(" · Merge feature"));
    EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("revert-merge-warning"))->isVisible());

    QComboBox *parents = dialog->parentChooser();
    ASSERT_NE(parents, nullptr);
    // The chooser starts with no parent selected (index -1). Item 1 is labelled "2 · " followed by
    // the feature tip's hash.
    EXPECT_EQ(parents->currentIndex(), -1);
    EXPECT_EQ(parents->itemText(1), QStringLiteral("2 · ") + merge.featureTip);
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    EXPECT_FALSE(dialog->viewChangesButton()->isEnabled());

    // Enter presses the confirm button, which is not yet enabled.
    QTest::keyClick(dialog, Qt::Key_Return);
    // processEvents lets the key press be handled. A disabled confirm button must leave the
    // question unanswered and the dialog open.
    QCoreApplication::processEvents();
    EXPECT_FALSE(asked->done);
    EXPECT_TRUE(dialog->isVisible());

    // The second parent, by keyboard.
    parents->setFocus();
    // From -1, the first Down selects index 0 and the second selects index 1, which is mainline 2.
    QTest::keyClick(parents, Qt::Key_Down);
    QTest::keyClick(parents, Qt::Key_Down);
    ASSERT_EQ(dialog->mainline(), 2);
    EXPECT_TRUE(dialog->confirmButton()->isEnabled());
    ASSERT_TRUE(dialog->viewChangesButton()->isEnabled());

    // View changes compares with that parent.
    QTest::mouseClick(dialog->viewChangesButton(), Qt::LeftButton);
    EXPECT_EQ(*comparedWith, QList<int> {1});
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return detailsDialog && !detailsDialog->view()->isLoading() && detailsDialog->view()->patchView(); },
        kHistoryWaitMs));
    CommitDetailsView *view = detailsDialog->view();
    EXPECT_EQ(view->parentIndex(), 1);
    EXPECT_EQ(view->parentChooser()->currentText(), QStringLiteral("2 · ") + merge.featureTip);
    QStringList paths;
    for (const GitCommitFile &file : view->files())
        paths.append(file.path);
    // Against the second parent, the merge changed main.txt and shared.txt, as set up in
    // MergeRepo.
    EXPECT_EQ(paths, (QStringList {"main.txt", "shared.txt"}));
    EXPECT_TRUE(view->patchView()->shownLines().contains(QStringLiteral("+main")));
    QTest::keyClick(detailsDialog, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return detailsDialog.isNull(); }, kHistoryWaitMs));

    // Confirmed: the parent number goes to git's --mainline.
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitAnswered());
    ASSERT_TRUE(asked->choice.has_value());
    EXPECT_EQ(asked->choice->mainline, 2);
}

TEST_F(RevertConfirmationTest, AnOrdinaryCommitIsConfirmedWithEnterAndCancelledWithEscape)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first").write("a.txt", "b\n").commit("second");
    RevertConfirmationDialog *dialog = start(repo.path(), repo.head());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentChooser(), nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("revert-merge-warning")), nullptr);
    // The confirm button starts with the focus, so Enter confirms.
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->confirmButton()->hasFocus(); }, kHistoryWaitMs));
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Create revert commit"));
    QTest::keyClick(dialog->confirmButton(), Qt::Key_Return);
    ASSERT_TRUE(waitAnswered());
    ASSERT_TRUE(asked->choice.has_value());
    EXPECT_EQ(asked->choice->mainline, std::nullopt);

    // A fresh Asked for the second question, because the first one is already done.
    asked = std::make_shared<Asked>();
    dialog = start(repo.path(), repo.head());
    ASSERT_NE(dialog, nullptr);
    // Escape cancels the dialog, so the coroutine finishes with no choice.
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitAnswered());
    EXPECT_FALSE(asked->choice.has_value());
}
