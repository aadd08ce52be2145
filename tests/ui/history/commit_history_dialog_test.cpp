#include "ui/history/commit_history_dialog.h"

#include "core/localization/localization.h"
#include "history_fixtures.h"
#include "support/qt_printers.h"
#include "ui/common/theme.h"
#include "ui/history/commit_history_list.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace corvane;
using namespace corvane::test;

namespace {

// What the dialog asked its actions to do, in order.
struct Requests {
    QStringList viewed;
    QStringList reverted;
    QStringList reset;
};

class CommitHistoryDialogTest : public ::testing::Test {
protected:
    void SetUp() override { AppLanguage::setProcessFlags(true, false); }

    void TearDown() override
    {
        delete dialog.data();
        AppLanguage::setProcessFlags(false, false);
    }

    // The root state's binding: pages of the repository's history.
    CommitHistoryOptions options(bool rewritingAllowed = true)
    {
        CommitHistoryOptions options;
        const std::shared_ptr<GitService> service = git;
        const QString path = repo.path();
        options.loadPage = [service, path, this](qint64 skip, int limit) {
            skips.append(skip);
            return service->loadHistory(path, limit, skip);
        };
        options.rewritingAllowed = rewritingAllowed;
        const std::shared_ptr<Requests> asked = requests;
        options.onViewChanges = [asked](const GitCommit &commit) { asked->viewed.append(commit.hash); };
        options.onRevert = [asked](const GitCommit &commit) { asked->reverted.append(commit.hash); };
        options.onReset = [asked](const GitCommit &commit) { asked->reset.append(commit.hash); };
        return options;
    }

    CommitHistoryDialog *open(CommitHistoryOptions withOptions, QWidget *parent = nullptr)
    {
        dialog = showCommitHistoryDialog(parent, std::move(withOptions));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_TRUE(waitIdle());
        return dialog;
    }

    [[nodiscard]] bool waitIdle()
    {
        return QTest::qWaitFor([this] { return dialog && !dialog->isLoading(); }, kHistoryWaitMs);
    }

    template <typename T = QWidget> T *shown(const char *name) const
    {
        auto *widget = dialog->findChild<T *>(QLatin1String(name));
        return widget && widget->isVisible() ? widget : nullptr;
    }

    CommitHistoryList *list() const { return dialog->list(); }

    // Makes `row` the keyboard's current row, the way a user walks there.
    void walkTo(int row)
    {
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(list(), Qt::Key_Down);
        ASSERT_EQ(list()->currentIndex().row(), row);
    }

    // Opens the actions menu of the current row with the keyboard.
    QMenu *openMenuByKeyboard()
    {
        QTest::keyClick(list(), Qt::Key_Menu);
        QMenu *menu = list()->menu();
        EXPECT_TRUE(menu && QTest::qWaitForWindowExposed(menu));
        return menu;
    }

    // Presses "Load more" the way a keyboard user does: to the footer, Enter.
    void loadMoreByKeyboard()
    {
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_End);
        ASSERT_TRUE(list()->historyModel()->isFooter(list()->currentIndex()));
        QTest::keyClick(list(), Qt::Key_Return);
        ASSERT_TRUE(waitIdle());
    }

    TempRepo repo;
    std::shared_ptr<GitService> git {makeService()};
    std::shared_ptr<Requests> requests = std::make_shared<Requests>();
    QList<qint64> skips;
    QPointer<CommitHistoryDialog> dialog;
};

} // namespace

TEST_F(CommitHistoryDialogTest, PagesOfAHundredUntilTheHistoryEnds)
{
    addCommits(repo, 250);
    open(options());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Commit history"));
    ASSERT_EQ(dialog->commits().size(), 100);
    // Newest first, with full hashes.
    EXPECT_EQ(dialog->commits().first().subject, QStringLiteral("Commit 250"));
    EXPECT_EQ(dialog->commits().first().hash, repo.head());
    EXPECT_NE(shown<QPushButton>("history-load-more"), nullptr);

    loadMoreByKeyboard();
    EXPECT_EQ(dialog->commits().size(), 200);
    // The keyboard goes on from the first commit of the new page.
    EXPECT_EQ(list()->currentIndex().row(), 100);
    EXPECT_EQ(list()->currentIndex().data(CommitHistoryModel::SubjectRole).toString(), QStringLiteral("Commit 150"));

    // The mouse works as well as the keyboard.
    QPushButton *more = shown<QPushButton>("history-load-more");
    ASSERT_NE(more, nullptr);
    list()->scrollToBottom();
    QTest::mouseClick(more, Qt::LeftButton);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(dialog->commits().size(), 250);
    EXPECT_EQ(dialog->commits().last().subject, QStringLiteral("Commit 1"));
    EXPECT_FALSE(dialog->hasMore());
    EXPECT_EQ(shown<QPushButton>("history-load-more"), nullptr);
    EXPECT_EQ(skips, (QList<qint64> {0, 100, 200}));

    // Every commit once, in git's order.
    const QStringList expected = repo.git({"log", "--format=%H"}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList hashes;
    for (const GitCommit &commit : dialog->commits())
        hashes.append(commit.hash);
    EXPECT_EQ(hashes, expected);
}

TEST_F(CommitHistoryDialogTest, ExactlyAHundredCommitsOfferOneMorePageThatComesBackEmpty)
{
    addCommits(repo, 100);
    open(options());
    ASSERT_EQ(dialog->commits().size(), 100);
    ASSERT_NE(shown<QPushButton>("history-load-more"), nullptr);
    loadMoreByKeyboard();
    EXPECT_EQ(dialog->commits().size(), 100);
    EXPECT_FALSE(dialog->hasMore());
    EXPECT_EQ(shown<QPushButton>("history-load-more"), nullptr);
    EXPECT_EQ(shown<QLabel>("history-error"), nullptr);
}

TEST_F(CommitHistoryDialogTest, AFailedPageKeepsWhatWasLoadedAndRetries)
{
    addCommits(repo, 150);
    open(options());
    ASSERT_EQ(dialog->commits().size(), 100);

    // The repository disappears between two pages: git itself fails.
    const QString gitDir = repo.file(".git");
    ASSERT_TRUE(QDir().rename(gitDir, gitDir + "-away"));
    loadMoreByKeyboard();
    EXPECT_EQ(dialog->commits().size(), 100);
    QLabel *error = shown<QLabel>("history-error");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->text().startsWith(QStringLiteral("Could not load history: ")));
    EXPECT_TRUE(error->text().contains(QStringLiteral("not a git repository"))) << error->text().toStdString();
    EXPECT_EQ(shown<QPushButton>("history-load-more"), nullptr);
    QPushButton *retry = shown<QPushButton>("history-retry");
    ASSERT_NE(retry, nullptr);

    ASSERT_TRUE(QDir().rename(gitDir + "-away", gitDir));
    // Enter on the footer presses its one button, here "Retry".
    QTest::keyClick(list(), Qt::Key_End);
    QTest::keyClick(list(), Qt::Key_Return);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(dialog->commits().size(), 150);
    EXPECT_EQ(shown<QLabel>("history-error"), nullptr);
    EXPECT_EQ(dialog->commits().last().subject, QStringLiteral("Commit 1"));
}

TEST_F(CommitHistoryDialogTest, AnEmptyFirstPageAndAFailedFirstPage)
{
    // A loader with nothing to give: the empty-history text.
    CommitHistoryOptions empty = options();
    empty.loadPage = [](qint64, int) -> QCoro::Task<QList<GitCommit>> { co_return QList<GitCommit> {}; };
    open(empty);
    ASSERT_NE(shown<QLabel>("history-empty"), nullptr);
    EXPECT_EQ(shown<QLabel>("history-empty")->text(), QStringLiteral("This repository has no commits yet"));
    delete dialog.data();

    // git refuses to list the history of a branch without commits: its
    // words are shown with "Retry".
    open(options());
    EXPECT_EQ(shown<QLabel>("history-empty"), nullptr);
    QLabel *error = shown<QLabel>("history-error");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->text().contains(QStringLiteral("does not have any commits yet"))) << error->text().toStdString();

    repo.write("a.txt", "a\n").commit("first");
    QTest::mouseClick(shown<QPushButton>("history-retry"), Qt::LeftButton);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(dialog->commits().size(), 1);
    EXPECT_EQ(shown<QLabel>("history-error"), nullptr);
    EXPECT_EQ(shown<QPushButton>("history-load-more"), nullptr);
}

TEST_F(CommitHistoryDialogTest, EachCommitOffersItsActionsByKeyboardAndMouse)
{
    addCommits(repo, 5);
    open(options());
    ASSERT_EQ(dialog->commits().size(), 5);
    const QStringList hashes = repo.git({"log", "--format=%H"}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(shown<QLabel>("history-rewrite-warning"), nullptr);

    // Enter shows the changes of the current commit.
    walkTo(2);
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(requests->viewed, QStringList {hashes.at(2)});

    // The menu key opens the commit's actions: revert, then reset.
    QMenu *menu = openMenuByKeyboard();
    ASSERT_NE(menu, nullptr);
    QAction *revert = menu->findChild<QAction *>(QStringLiteral("history-revert"));
    QAction *reset = menu->findChild<QAction *>(QStringLiteral("history-reset"));
    ASSERT_TRUE(revert && reset);
    EXPECT_EQ(revert->text(), QStringLiteral("Revert commit…"));
    EXPECT_EQ(reset->text(), QStringLiteral("Reset to this commit"));
    EXPECT_TRUE(revert->isEnabled());
    EXPECT_TRUE(reset->isEnabled());
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requests->reverted.isEmpty(); }, kHistoryWaitMs));
    EXPECT_EQ(requests->reverted, QStringList {hashes.at(2)});

    // With the mouse: the row's own buttons.
    walkTo(4);
    CommitRowActions *actions = list()->rowActions();
    ASSERT_TRUE(actions->isVisible());
    EXPECT_EQ(list()->actionsRow(), 4);
    // The view button carries its name even when it shows only its icon.
    EXPECT_EQ(actions->viewButton()->accessibleName(), QStringLiteral("View changes"));
    QTest::mouseClick(actions->viewButton(), Qt::LeftButton);
    EXPECT_EQ(requests->viewed.last(), hashes.at(4));
    QTest::mouseClick(actions->menuButton(), Qt::LeftButton);
    menu = list()->menu();
    ASSERT_TRUE(menu && QTest::qWaitForWindowExposed(menu));
    QAction *resetLast = menu->findChild<QAction *>(QStringLiteral("history-reset"));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(resetLast).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requests->reset.isEmpty(); }, kHistoryWaitMs));
    EXPECT_EQ(requests->reset, QStringList {hashes.at(4)});

    // A click on the picture of another row's buttons acts for that row.
    const QModelIndex first = list()->historyModel()->index(0, 0);
    const QRect row = list()->visualRect(first);
    const QPoint onView(
        row.right() - 12 - actions->width() + actions->viewButton()->geometry().center().x(), row.center().y());
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, onView);
    EXPECT_EQ(requests->viewed.last(), hashes.at(0));

    // Escape closes the dialog.
    QTest::keyClick(list(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialog.isNull(); }, kHistoryWaitMs));
}

TEST_F(CommitHistoryDialogTest, WithoutRewritingOnlyViewingIsOffered)
{
    addCommits(repo, 3);
    open(options(false));
    QLabel *warning = shown<QLabel>("history-rewrite-warning");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text(),
        QStringLiteral("Revert and reset are off while there are uncommitted changes or an unfinished merge."));
    EXPECT_EQ(warning->property("role").toString(), QStringLiteral("caption")) << "calm, not an error";

    walkTo(1);
    QMenu *menu = openMenuByKeyboard();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->findChild<QAction *>(QStringLiteral("history-revert"))->isEnabled());
    EXPECT_FALSE(menu->findChild<QAction *>(QStringLiteral("history-reset"))->isEnabled());
    const QAction *reason = menu->findChild<QAction *>(QStringLiteral("history-menu-reason"));
    ASSERT_NE(reason, nullptr) << "the menu says why";
    EXPECT_EQ(reason->text(), warning->text());
    QTest::keyClick(menu, Qt::Key_Return);
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(requests->reverted.isEmpty());
    EXPECT_TRUE(requests->reset.isEmpty());

    QTest::keyClick(list(), Qt::Key_Enter);
    ASSERT_EQ(requests->viewed.size(), 1);
    EXPECT_EQ(requests->viewed.first(), dialog->commits().at(1).hash);
}

TEST_F(CommitHistoryDialogTest, ViewChangesShowsItsTextOnlyInAWideWindowWithOrdinaryText)
{
    addCommits(repo, 2);
    open(options());
    CommitRowActions *actions = list()->rowActions();
    // 820 pixels wide: the icon alone, named for screen readers.
    EXPECT_FALSE(actions->isWide());
    EXPECT_TRUE(actions->viewButton()->text().isEmpty());
    EXPECT_EQ(actions->viewButton()->toolTip(), QStringLiteral("View changes"));

    dialog->resize(1100, 650);
    ASSERT_TRUE(QTest::qWaitFor([&] { return actions->isWide(); }, kHistoryWaitMs));
    EXPECT_EQ(actions->viewButton()->text(), QStringLiteral("View changes"));

    // Large text keeps the icon even in a wide window.
    setTextScaleFactor(1.6);
    dialog->resize(1120, 650);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !actions->isWide(); }, kHistoryWaitMs));
    setTextScaleFactor(1.0);
}

// Over the application's window the dialog keeps its own size; the
// application window's width decides, as for the conflict editor.
TEST_F(CommitHistoryDialogTest, ViewChangesFollowsTheApplicationWindowsWidth)
{
    addCommits(repo, 2);
    QWidget application;
    application.resize(1300, 800);
    application.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&application));
    open(options(), &application);
    ASSERT_LT(dialog->width(), 1000);
    CommitRowActions *actions = list()->rowActions();
    EXPECT_TRUE(QTest::qWaitFor([&] { return actions->isWide(); }, kHistoryWaitMs));
    EXPECT_EQ(actions->viewButton()->text(), QStringLiteral("View changes"));

    application.resize(900, 800);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !actions->isWide(); }, kHistoryWaitMs));
    EXPECT_TRUE(actions->viewButton()->text().isEmpty());
    delete dialog.data();
}

TEST_F(CommitHistoryDialogTest, ClosingWhileAPageLoadsLeavesNothingBehind)
{
    addCommits(repo, 3);
    auto finished = std::make_shared<bool>(false);
    CommitHistoryOptions slow = options();
    const std::shared_ptr<GitService> service = git;
    const QString path = repo.path();
    slow.loadPage = [service, path, finished](qint64 skip, int limit) -> QCoro::Task<QList<GitCommit>> {
        QList<GitCommit> page = co_await service->loadHistory(path, limit, skip);
        *finished = true;
        co_return page;
    };
    dialog = showCommitHistoryDialog(nullptr, std::move(slow));
    ASSERT_TRUE(dialog->isLoading());
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog.isNull(); }, kHistoryWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([finished] { return *finished; }, kHistoryWaitMs));
    QCoreApplication::processEvents();
}
