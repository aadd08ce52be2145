#include "ui/history/commit_details.h"

#include "core/localization/localization.h"
#include "history_fixtures.h"
#include "support/qt_printers.h"
#include "ui/views/diff_view.h"
#include "ui/views/error_log.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace corvane;
using namespace corvane::test;

namespace {

struct Selection {
    std::optional<QString> path;
    int parentIndex = -1;
    bool operator==(const Selection &) const = default;
};

class CommitDetailsTest : public ::testing::Test {
protected:
    void SetUp() override { AppLanguage::setProcessFlags(true, false); }

    void TearDown() override
    {
        delete dialog.data();
        AppLanguage::setProcessFlags(false, false);
    }

    CommitDetailsOptions options(const QString &repositoryPath, const QString &hash, int parentIndex = 0)
    {
        CommitDetailsOptions options;
        options.git = git;
        options.repositoryPath = repositoryPath;
        options.commit.hash = hash;
        options.commit.subject = QStringLiteral("Shown subject");
        options.initialParentIndex = parentIndex;
        const auto told = selections;
        options.onSelectionChanged = [told](const std::optional<QString> &path, int parent) {
            told->append(Selection {path, parent});
        };
        return options;
    }

    CommitDetailsView *open(CommitDetailsOptions withOptions)
    {
        dialog = showCommitDetailsDialog(nullptr, std::move(withOptions));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        CommitDetailsView *view = dialog->view();
        EXPECT_TRUE(waitLoaded(view));
        return view;
    }

    [[nodiscard]] static bool waitLoaded(CommitDetailsView *view)
    {
        return QTest::qWaitFor(
            [view] { return !view->isLoading() && !view->isPatchLoading() && view->details(); }, kHistoryWaitMs);
    }

    static QStringList paths(const CommitDetailsView *view)
    {
        QStringList all;
        for (const GitCommitFile &file : view->files())
            all.append(file.path);
        return all;
    }

    static QStringList entries(const QComboBox *box)
    {
        QStringList all;
        for (int i = 0; i < box->count(); ++i)
            all.append(box->itemText(i));
        return all;
    }

    // Chooses an entry of a drop-down as a keyboard user does: focus it, then
    // move with the arrow keys (each move is a choice).
    static void chooseByKeys(QComboBox *box, int index)
    {
        box->setFocus();
        const int from = box->currentIndex();
        const Qt::Key key = index > from ? Qt::Key_Down : Qt::Key_Up;
        for (int i = from; i != index; i += index > from ? 1 : -1)
            QTest::keyClick(box, key);
    }

    std::shared_ptr<GitService> git {makeService()};
    std::shared_ptr<QList<Selection>> selections = std::make_shared<QList<Selection>>();
    QPointer<CommitDetailsDialog> dialog;
};

} // namespace

TEST_F(CommitDetailsTest, ARootCommitListsItsFilesAgainstTheEmptyTree)
{
    TempRepo repo;
    repo.write("b.txt", "bee\n").write("a.txt", "one\ntwo\n").commit("first");
    CommitDetailsView *view = open(options(repo.path(), repo.head().left(7)));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Shown subject"));
    EXPECT_EQ(view->parentChooser(), nullptr);
    EXPECT_EQ(paths(view), (QStringList {"a.txt", "b.txt"}));
    EXPECT_EQ(entries(view->fileChooser()), (QStringList {"Added · a.txt", "Added · b.txt"}));

    const QString info = view->findChild<QLabel *>(QStringLiteral("commit-details-info"))->text();
    EXPECT_TRUE(info.startsWith(repo.head() + QStringLiteral("\nTest Author · "))) << info.toStdString();
    // Git keeps commit times to the second: no ".000" after them.
    static const QRegularExpression dateAtEnd(QStringLiteral(" · \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(dateAtEnd.match(info).hasMatch()) << info.toStdString();

    ASSERT_NE(view->patchView(), nullptr);
    EXPECT_TRUE(view->patchView()->shownLines().contains(QStringLiteral("+two")));
    EXPECT_EQ(selections->last(), (Selection {QStringLiteral("a.txt"), 0}));

    // Another file by keyboard: its patch, and the listener hears of it.
    chooseByKeys(view->fileChooser(), 1);
    ASSERT_TRUE(waitLoaded(view));
    EXPECT_TRUE(view->patchView()->shownLines().contains(QStringLiteral("+bee")));
    EXPECT_EQ(selections->last(), (Selection {QStringLiteral("b.txt"), 0}));

    // "Close" is the one action; Enter presses it.
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialog.isNull(); }, kHistoryWaitMs));
}

TEST_F(CommitDetailsTest, AMergeComparesWithTheChosenParentAndKeepsTheFileWherePossible)
{
    MergeRepo merge;
    CommitDetailsOptions opened = options(merge.repo.path(), merge.merge, 1);
    opened.initialFilePath = QStringLiteral("shared.txt");
    CommitDetailsView *view = open(opened);

    // Opened against the second parent: the entry numbered 2 is chosen.
    QComboBox *parents = view->parentChooser();
    ASSERT_NE(parents, nullptr);
    EXPECT_EQ(entries(parents),
        (QStringList {QStringLiteral("1 · ") + merge.mainTip, QStringLiteral("2 · ") + merge.featureTip}));
    EXPECT_EQ(parents->currentIndex(), 1);
    EXPECT_EQ(paths(view), (QStringList {"main.txt", "shared.txt"}));
    EXPECT_EQ(view->selectedPath(), QStringLiteral("shared.txt"));
    EXPECT_TRUE(view->patchView()->shownLines().contains(QStringLiteral("+line one")));

    // The first parent: shared.txt changed there too and stays selected.
    chooseByKeys(parents, 0);
    ASSERT_TRUE(waitLoaded(view));
    EXPECT_EQ(view->parentIndex(), 0);
    EXPECT_EQ(paths(view), (QStringList {"feature.txt", "shared.txt"}));
    EXPECT_EQ(view->selectedPath(), QStringLiteral("shared.txt"));
    EXPECT_TRUE(view->patchView()->shownLines().contains(QStringLiteral("+line twelve")));
    // The keyboard stays in the chooser across the reload.
    ASSERT_NE(view->parentChooser(), nullptr);
    EXPECT_TRUE(view->parentChooser()->hasFocus());
    EXPECT_EQ(selections->last(), (Selection {QStringLiteral("shared.txt"), 0}));

    // feature.txt did not change against the second parent: the first file.
    chooseByKeys(view->fileChooser(), 0);
    ASSERT_TRUE(waitLoaded(view));
    ASSERT_EQ(view->selectedPath(), QStringLiteral("feature.txt"));
    chooseByKeys(view->parentChooser(), 1);
    ASSERT_TRUE(waitLoaded(view));
    EXPECT_EQ(view->selectedPath(), QStringLiteral("main.txt"));
    EXPECT_EQ(view->fileChooser()->currentText(), QStringLiteral("Added · main.txt"));
    EXPECT_TRUE(view->patchView()->shownLines().contains(QStringLiteral("+main")));
}

TEST_F(CommitDetailsTest, OnlyTheLastOfQuickParentChangesIsShown)
{
    // Three parents, so that two quick moves pass one parent by.
    TempRepo repo;
    repo.write("base.txt", "base\n").commit("base");
    repo.checkoutNew("one").write("one.txt", "1\n").commit("one");
    repo.checkout("main").checkoutNew("two").write("two.txt", "2\n").commit("two");
    repo.checkout("main").write("main.txt", "m\n").commit("main");
    repo.git({"merge", "--no-ff", "-q", "-m", "octopus", "one", "two"});
    CommitDetailsView *view = open(options(repo.path(), repo.head()));
    ASSERT_EQ(view->parentChooser()->count(), 3);

    const int told = static_cast<int>(selections->size());
    QComboBox *parents = view->parentChooser();
    parents->setFocus();
    QTest::keyClick(parents, Qt::Key_Down);
    // The second move comes while the first list is still loading.
    ASSERT_TRUE(view->isLoading());
    QTest::keyClick(view->parentChooser(), Qt::Key_Down);
    ASSERT_TRUE(waitLoaded(view));
    EXPECT_EQ(view->parentIndex(), 2);
    EXPECT_EQ(view->parentChooser()->currentIndex(), 2);
    // Against "two": main.txt and one.txt came in.
    EXPECT_EQ(paths(view), (QStringList {"main.txt", "one.txt"}));
    // Only the load that won told the listener.
    ASSERT_EQ(selections->size(), told + 1);
    EXPECT_EQ(selections->last().parentIndex, 2);
}

TEST_F(CommitDetailsTest, FailedLoadsShowTheirErrorAndRetry)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first").write("a.txt", "b\n").write("c.txt", "c\n").commit("second");
    const QString gitDir = repo.file(".git");

    // The whole view: the repository is gone while it opens.
    ASSERT_TRUE(QDir().rename(gitDir, gitDir + "-away"));
    dialog = showCommitDetailsDialog(nullptr, options(repo.path(), QStringLiteral("abcdef1")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->view()->errorView(); }, kHistoryWaitMs));
    CommitDetailsView *view = dialog->view();
    EXPECT_TRUE(view->errorView()->message().contains(QStringLiteral("not a git repository")))
        << view->errorView()->message().toStdString();
    ASSERT_TRUE(QDir().rename(gitDir + "-away", gitDir));
    delete dialog.data();

    view = open(options(repo.path(), repo.head()));
    ASSERT_EQ(paths(view), (QStringList {"a.txt", "c.txt"}));

    // One patch: the failure stays inside the patch area, with "Retry".
    ASSERT_TRUE(QDir().rename(gitDir, gitDir + "-away"));
    chooseByKeys(view->fileChooser(), 1);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->patchErrorView(); }, kHistoryWaitMs));
    EXPECT_NE(view->fileChooser(), nullptr);
    ASSERT_TRUE(QDir().rename(gitDir + "-away", gitDir));
    QTest::mouseClick(view->patchErrorView()->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitLoaded(view));
    ASSERT_NE(view->patchView(), nullptr);
    EXPECT_TRUE(view->patchView()->shownLines().contains(QStringLiteral("+c")));
}

TEST_F(CommitDetailsTest, ACommitThatChangedNoFileSaysSo)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    repo.git({"commit", "-q", "--allow-empty", "-m", "nothing"});
    CommitDetailsView *view = open(options(repo.path(), repo.head()));
    auto *empty = view->findChild<QLabel *>(QStringLiteral("commit-details-no-files"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringLiteral("No file changes against the selected parent."));
    EXPECT_EQ(view->fileChooser(), nullptr);
    EXPECT_EQ(selections->last(), (Selection {std::nullopt, 0}));
}
