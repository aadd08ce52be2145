/*
 * Drives the stash dialog and its view against a real temporary repository: saving with and
 * without untracked files, restoring, deleting after a confirmation, reloading after changes made
 * outside, refusing to close while a command runs, sizing, and the embedded mode. The fixture's
 * runOperation passes every operation to runThrough, which runs it on the repository and counts
 * starts and finishes. When a test sets the gate action, each operation first waits until the test
 * triggers it, so the test can act while the command is pending. Loading and running are
 * asynchronous, so tests wait for the view to go idle after each step.
 */
#include "ui/dialogs/stash_dialog.h"

#include "core/localization/localization.h"
#include "support/qt_printers.h"
#include "support/temp_repo.h"
#include "ui/views/diff_view.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <qcorosignal.h>

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::TempRepo;

namespace {

// Upper bound in milliseconds for every wait in this file.
constexpr int kWaitMs = 30000;

// The root state's runner in miniature: runs the operation on the
// repository and answers whether it succeeded. With a gate it first waits
// until the test triggers the gate, so a test can act while a command runs.
struct RunCount {
    // Counted after the gate has opened and before git runs, so started greater than finished
    // means a command is under way.
    int started = 0;
    int finished = 0;
};

// Parameters are taken by value so the coroutine keeps its own copies across suspensions; the
// QPointer gate reads as null if the gate was deleted.
QCoro::Task<bool> runThrough(
    RepositoryOperation operation, QString repositoryPath, QPointer<QAction> gate, std::shared_ptr<RunCount> runs)
{
    // Without a gate the operation starts at once.
    if (gate)
        co_await qCoro(gate.data(), &QAction::triggered);
    ++runs->started;
    // The operation receives the repository path and yields a GitResult, whose ok() becomes the
    // answer the view sees.
    const GitResult result = co_await operation(std::move(repositoryPath));
    ++runs->finished;
    co_return result.ok();
}

// A root state that is busy with another command.
QCoro::Task<bool> decline(RepositoryOperation)
{
    // Answers false without running anything, as a busy runner would.
    co_return false;
}

// Both loading and running must have ended. nodiscard forces callers to check whether the wait
// timed out.
[[nodiscard]] bool waitIdle(const StashView *view)
{
    return QTest::qWaitFor([view] { return !view->isLoading() && !view->isRunning(); }, kWaitMs);
}

// Cards explicitly hidden are left out, so only shown entries count.
QList<QWidget *> entries(const StashView *view)
{
    QList<QWidget *> shown;
    for (QWidget *card : view->findChildren<QWidget *>(QStringLiteral("stash-entry")))
        if (!card->isHidden())
            shown.append(card);
    return shown;
}

// The first label found in a card is taken as its title.
QString entryTitle(const QWidget *card)
{
    return card->findChild<QLabel *>()->text();
}

// Polls the top-level windows for a visible KeyboardDialog with this exact title; if several
// match, the last one wins, and after a timeout it returns nullptr.
KeyboardDialog *findDialog(const QString &title)
{
    KeyboardDialog *found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<KeyboardDialog *>(window);
                if (dialog && dialog->isVisible() && dialog->windowTitle() == title)
                    found = dialog;
            }
            return found != nullptr;
        },
        kWaitMs);
    return found;
}

QString shownError(const StashView *view)
{
    const auto *label = view->findChild<QLabel *>(QStringLiteral("stash-error"));
    // An empty string when the error label is hidden, so tests compare a silent view against
    // QString().
    return label->isHidden() ? QString() : label->text();
}

class StashDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppLanguage::setProcessFlags(true, false);
        // One commit so the repository has a main branch for stashes to record.
        repo.write("a.txt", "one\n").commit("first");
    }

    void TearDown() override
    {
        // Deleting through data() does nothing when the QPointer is already null, as when the
        // dialog deleted itself.
        delete dialog.data();
        delete gate.data();
        // Reset so tests outside this fixture start with both flags off.
        AppLanguage::setProcessFlags(false, false);
    }

    StashDialogOptions options()
    {
        StashDialogOptions options;
        options.git = git;
        options.repositoryPath = repo.path();
        options.runOperation = [this](RepositoryOperation operation) {
            // gate and runs are read each time an operation starts, so the runner sees the gate a
            // test set.
            return runThrough(std::move(operation), repo.path(), gate, runs);
        };
        return options;
    }

    StashView *open(StashDialogOptions withOptions)
    {
        // Shows the dialog, then waits until it is on screen and its first load has ended.
        dialog = showStashDialog(nullptr, std::move(withOptions));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_TRUE(waitIdle(dialog->view()));
        return dialog->view();
    }

    void stashElsewhere(const QString &content, const QString &message)
    {
        // Changes a.txt and stashes it with git directly, bypassing the dialog, which leaves the
        // working tree clean.
        repo.write("a.txt", content.toUtf8());
        repo.git({"stash", "push", "-m", message});
    }

    // Picks an entry's menu action and answers its confirmation.
    void menuAction(QWidget *card, const char *action, const QString &confirmTitle, bool confirm)
    {
        // The action is found by object name on the card and triggered without opening its menu.
        card->findChild<QAction *>(QString::fromLatin1(action))->trigger();
        KeyboardDialog *question = findDialog(confirmTitle);
        ASSERT_NE(question, nullptr);
        // Two actions: the first cancels, the last confirms.
        ASSERT_EQ(question->actions().size(), 2);
        // Recorded before answering so the wait below can tell that a new command started.
        const int started = runs->started;
        (confirm ? question->actions().last() : question->actions().first())->click();
        // The answer reaches the view through the event loop.
        if (confirm) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return runs->started > started; }, kWaitMs));
        }
    }

    TempRepo repo;
    std::shared_ptr<GitService> git {test::makeService()};
    std::shared_ptr<RunCount> runs = std::make_shared<RunCount>();
    QPointer<QAction> gate;
    QPointer<StashDialog> dialog;
};

} // namespace

TEST_F(StashDialogTest, SavesWithTheUntrackedChoiceAndListsNewestFirst)
{
    // One tracked change and one untracked file, so the two saves below differ.
    repo.write("a.txt", "two\n").write("new.txt", "untracked\n");
    StashView *view = open(options());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Stash — saved changes"));
    EXPECT_FALSE(view->findChild<QLabel *>(QStringLiteral("stash-empty"))->isHidden());
    auto *field = view->findChild<QLineEdit *>(QStringLiteral("stash-message"));
    auto *untracked = view->findChild<QCheckBox *>(QStringLiteral("stash-include-untracked"));
    auto *save = view->findChild<QPushButton *>(QStringLiteral("stash-save"));
    // Untracked files are included by default.
    ASSERT_TRUE(untracked->isChecked());

    // Without untracked files the new file stays in the working tree.
    untracked->setChecked(false);
    QTest::keyClicks(field, QStringLiteral("half done"));
    save->click();
    ASSERT_TRUE(waitIdle(view));
    EXPECT_EQ(shownError(view), QString());
    // A successful save empties the description field.
    EXPECT_EQ(field->text(), QString());
    // Back to the committed content: the tracked change went into the stash.
    EXPECT_EQ(repo.read("a.txt"), "one\n");
    EXPECT_TRUE(repo.exists("new.txt"));

    // A blank description gets the default one; untracked files go along.
    untracked->setChecked(true);
    QTest::keyClicks(field, QStringLiteral("   "));
    save->click();
    ASSERT_TRUE(waitIdle(view));
    EXPECT_FALSE(repo.exists("new.txt"));

    const QList<QWidget *> cards = entries(view);
    ASSERT_EQ(cards.size(), 2);
    // Newest first: the second save, blank but for spaces, got the default description and is
    // stash@{0}.
    EXPECT_EQ(entryTitle(cards.at(0)), QStringLiteral("stash@{0} · Corvane stash · branch main"));
    EXPECT_EQ(entryTitle(cards.at(1)), QStringLiteral("stash@{1} · half done · branch main"));
    EXPECT_TRUE(view->findChild<QLabel *>(QStringLiteral("stash-empty"))->isHidden());
    // Both saves ran through the runner to the end.
    EXPECT_EQ(runs->finished, 2);
}

TEST_F(StashDialogTest, AFailedSaveKeepsTheDescriptionAndShowsWhy)
{
    // The tree is clean, so the save below has nothing to stash and fails.
    StashView *view = open(options());
    auto *field = view->findChild<QLineEdit *>(QStringLiteral("stash-message"));
    QTest::keyClicks(field, QStringLiteral("nothing here"));
    view->findChild<QPushButton *>(QStringLiteral("stash-save"))->click();
    ASSERT_TRUE(waitIdle(view));
    EXPECT_EQ(shownError(view), QStringLiteral("No changes to stash."));
    // On failure the typed description stays for another try.
    EXPECT_EQ(field->text(), QStringLiteral("nothing here"));
    EXPECT_TRUE(entries(view).isEmpty());
}

TEST_F(StashDialogTest, RestoreKeepsOrRemovesTheEntry)
{
    stashElsewhere("two\n", "work");
    StashView *view = open(options());
    ASSERT_EQ(entries(view).size(), 1);

    // Applying restores the change and keeps the entry in the list.
    entries(view).first()->findChild<QPushButton *>(QStringLiteral("stash-apply"))->click();
    ASSERT_TRUE(waitIdle(view));
    EXPECT_EQ(shownError(view), QString());
    EXPECT_EQ(repo.read("a.txt"), "two\n");
    EXPECT_EQ(entries(view).size(), 1);

    // Restoring needs a clean tree: the refusal is shown and nothing moves.
    entries(view).first()->findChild<QPushButton *>(QStringLiteral("stash-apply"))->click();
    ASSERT_TRUE(waitIdle(view));
    EXPECT_EQ(shownError(view), QStringLiteral("Commit or stash your changes first. The working tree must be clean."));
    EXPECT_EQ(entries(view).size(), 1);

    // Discards the restored change so the tree is clean again and the pop below can apply.
    repo.git({"checkout", "--", "a.txt"});
    menuAction(entries(view).first(), "stash-pop", QStringLiteral("Restore and remove stash"), true);
    ASSERT_TRUE(waitIdle(view));
    EXPECT_EQ(shownError(view), QString());
    EXPECT_EQ(repo.read("a.txt"), "two\n");
    // Pop both restores the change and removes the entry, leaving the empty-list label shown.
    EXPECT_TRUE(entries(view).isEmpty());
    EXPECT_FALSE(view->findChild<QLabel *>(QStringLiteral("stash-empty"))->isHidden());
}

TEST_F(StashDialogTest, DeleteAsksFirstAndCancelRunsNothing)
{
    stashElsewhere("two\n", "keep me");
    StashView *view = open(options());

    entries(view).first()->findChild<QAction *>(QStringLiteral("stash-drop"))->trigger();
    // The menu reads "Delete stash…"; the question it leads to ends in "?".
    KeyboardDialog *question = findDialog(QStringLiteral("Delete stash?"));
    ASSERT_NE(question, nullptr);
    // The confirming button is marked with the danger variant.
    EXPECT_EQ(question->actions().last()->property("variant").toString(), QStringLiteral("danger"));
    const QList<QLabel *> texts = question->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(texts.cbegin(), texts.cend(),
        [](const QLabel *label) { return label->text() == QStringLiteral("stash@{0} · keep me · branch main"); }));
    // The confirming button reads "Delete", without the ellipsis of the menu item.
    EXPECT_EQ(question->actions().last()->text(), QStringLiteral("Delete"));
    // The dialog is deleted once its answer has been delivered.
    const QPointer<KeyboardDialog> asked(question);
    // The first action cancels.
    question->actions().first()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.isNull(); }, kWaitMs));
    EXPECT_FALSE(view->isRunning());
    // Cancelling must not start any command.
    EXPECT_EQ(runs->started, 0);
    EXPECT_EQ(entries(view).size(), 1);

    menuAction(entries(view).first(), "stash-drop", QStringLiteral("Delete stash?"), true);
    ASSERT_TRUE(waitIdle(view));
    EXPECT_TRUE(entries(view).isEmpty());
    EXPECT_EQ(repo.git({"stash", "list"}), QString());
}

TEST_F(StashDialogTest, AnEntryDroppedElsewhereIsReportedAndTheListReloaded)
{
    stashElsewhere("two\n", "older");
    stashElsewhere("three\n", "newer");
    StashView *view = open(options());
    ASSERT_EQ(entries(view).size(), 2);

    // Drops the older entry behind the view's back; the view still shows two cards, so deleting
    // the second card now names a stash that is gone.
    repo.git({"stash", "drop", "stash@{1}"});
    menuAction(entries(view).at(1), "stash-drop", QStringLiteral("Delete stash?"), true);
    ASSERT_TRUE(waitIdle(view));
    EXPECT_EQ(shownError(view), QStringLiteral("This stash no longer exists. Refresh the list."));
    const QList<QWidget *> cards = entries(view);
    ASSERT_EQ(cards.size(), 1);
    // After the failure the list is reloaded and only the newer entry remains, now stash@{0}.
    EXPECT_EQ(entryTitle(cards.first()), QStringLiteral("stash@{0} · newer · branch main"));
}

TEST_F(StashDialogTest, RefusesToCloseWhileAnActionRuns)
{
    stashElsewhere("two\n", "work");
    // Set before options() so the apply below waits at the gate.
    gate = new QAction;
    StashView *view = open(options());
    QPushButton *refresh = dialog->actions().first();
    QPushButton *close = dialog->actions().last();
    EXPECT_TRUE(close->isEnabled());

    entries(view).first()->findChild<QPushButton *>(QStringLiteral("stash-apply"))->click();
    // The view counts as running as soon as the click is handled, although the command itself
    // waits at the gate.
    ASSERT_TRUE(view->isRunning());
    EXPECT_FALSE(close->isEnabled());
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_FALSE(view->findChild<QPushButton *>(QStringLiteral("stash-save"))->isEnabled());
    // Neither Escape nor close() may dismiss the dialog while the apply waits; processEvents
    // flushes anything they queued.
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());

    // Releasing the gate lets the apply run to the end.
    gate->trigger();
    ASSERT_TRUE(waitIdle(view));
    EXPECT_EQ(repo.read("a.txt"), "two\n");
    EXPECT_TRUE(close->isEnabled());
    // Once idle, Escape closes the dialog and it deletes itself, which nulls the QPointer.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, kWaitMs));
}

TEST_F(StashDialogTest, OpensAtItsSizeAndGivesWayOnASmallScreen)
{
    // Three entries so the list is tall enough to scroll at the small size below.
    for (const char *content : {"two\n", "three\n", "four\n"})
        stashElsewhere(QString::fromLatin1(content), QStringLiteral("work"));
    StashView *view = open(options());
    // The content asks for 760 by 560.
    EXPECT_EQ(dialog->content()->sizeHint(), QSize(760, 560));
    // The offscreen screen is smaller than that: the dialog fits on it.
    const QRect screen = dialog->screen()->availableGeometry();
    EXPECT_LE(dialog->width(), screen.width());
    EXPECT_LE(dialog->height(), screen.height());

    // Smaller still: the column scrolls instead.
    dialog->resize(520, 420);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->size() == QSize(520, 420); }, kWaitMs));
    // The view is narrower than the dialog that holds it.
    EXPECT_LT(view->width(), 520);
    auto *scroll = view->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    // A maximum above zero means the list is taller than the scroll area's viewport.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroll->verticalScrollBar()->maximum() > 0; }, kWaitMs));
}

TEST_F(StashDialogTest, ARunnerThatDeclinesShowsTheCommandFailed)
{
    repo.write("a.txt", "two\n");
    StashDialogOptions declining = options();
    // A runner that always declines: the view shows a generic failure, keeps the description, and
    // git creates no stash.
    declining.runOperation = decline;
    StashView *view = open(declining);
    QTest::keyClicks(view->findChild<QLineEdit *>(QStringLiteral("stash-message")), QStringLiteral("later"));
    view->findChild<QPushButton *>(QStringLiteral("stash-save"))->click();
    ASSERT_TRUE(waitIdle(view));
    EXPECT_EQ(shownError(view), QStringLiteral("The command failed."));
    EXPECT_EQ(view->findChild<QLineEdit *>(QStringLiteral("stash-message"))->text(), QStringLiteral("later"));
    EXPECT_EQ(repo.git({"stash", "list"}), QString());
}

TEST_F(StashDialogTest, ViewChangesUsesTheHandlerOrOpensThePatch)
{
    repo.write("a.txt", "two\n");
    repo.git({"stash", "push", "-m", "peek"});
    QList<GitStash> handled;
    StashDialogOptions withHandler = options();
    // With a handler, viewing a stash calls it and opens no window, which the window count below
    // checks.
    withHandler.viewHandler = [&](const GitStash &stash) { handled.append(stash); };
    StashView *view = open(withHandler);
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    entries(view).first()->findChild<QPushButton *>(QStringLiteral("stash-view"))->click();
    ASSERT_EQ(handled.size(), 1);
    // The handler receives git's own description, in the form "On main: peek", and the entry's
    // commit hash.
    EXPECT_EQ(handled.first().description, QStringLiteral("On main: peek"));
    EXPECT_EQ(handled.first().hash, repo.rev("stash@{0}"));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
    // Deleted before reopening, since open() overwrites the dialog pointer.
    delete dialog.data();

    view = open(options());
    entries(view).first()->findChild<QPushButton *>(QStringLiteral("stash-view"))->click();
    // Without a handler, a patch dialog titled with the message and branch opens.
    auto *patch = qobject_cast<PatchDialog *>(findDialog(QStringLiteral("peek · branch main")));
    ASSERT_NE(patch, nullptr);
    // The patch view is created and filled asynchronously, hence the wait for the added line.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return patch->patchView() && patch->patchView()->displayedText().contains(QStringLiteral("+two")); },
        kWaitMs));
    delete patch;
}

TEST_F(StashDialogTest, EmbeddedViewKeepsTheDraftAndReloadsOnANewRevision)
{
    // The draft is shared: the view starts from its text and writes every edit back into it.
    auto draft = std::make_shared<QString>(QStringLiteral("typed before"));
    QStringList reported;
    StashDialogOptions embedded = options();
    embedded.embedded = true;
    embedded.message = draft;
    // The starting revision; only a higher revision triggers a reload.
    embedded.refreshRevision = 1;
    embedded.reportError = [&](const QString &message) { reported.append(message); };
    StashView view(embedded);
    ASSERT_TRUE(waitIdle(&view));
    auto *field = view.findChild<QLineEdit *>(QStringLiteral("stash-message"));
    EXPECT_EQ(field->text(), QStringLiteral("typed before"));
    QTest::keyClicks(field, QStringLiteral("!"));
    EXPECT_EQ(*draft, QStringLiteral("typed before!"));
    ASSERT_NE(view.findChild<QPushButton *>(QStringLiteral("stash-refresh")), nullptr);

    stashElsewhere("two\n", "from elsewhere");
    // The same revision again is ignored, so nothing loads and the outside stash stays unseen.
    view.setRefreshRevision(1);
    EXPECT_FALSE(view.isLoading());
    // A higher revision reloads and finds the stash made outside.
    view.setRefreshRevision(2);
    ASSERT_TRUE(waitIdle(&view));
    EXPECT_EQ(entries(&view).size(), 1);

    // A failed load is shown and reported to the enclosing window.
    QDir(repo.path()).rename(QStringLiteral(".git"), QStringLiteral("git-moved"));
    view.findChild<QPushButton *>(QStringLiteral("stash-refresh"))->click();
    ASSERT_TRUE(waitIdle(&view));
    EXPECT_FALSE(shownError(&view).isEmpty());
    EXPECT_EQ(reported.size(), 1);
    // The reported message must not carry an "Exception: " prefix.
    EXPECT_FALSE(reported.first().startsWith(QStringLiteral("Exception: ")));
    // Puts the repository back as it was.
    QDir(repo.path()).rename(QStringLiteral("git-moved"), QStringLiteral(".git"));
}

TEST_F(StashDialogTest, ADialogDestroyedDuringAnActionStopsQuietly)
{
    repo.write("a.txt", "two\n");
    // The save will wait at this gate, giving time to delete the dialog mid-action.
    gate = new QAction;
    StashView *view = open(options());
    QTest::keyClicks(view->findChild<QLineEdit *>(QStringLiteral("stash-message")), QStringLiteral("gone"));
    view->findChild<QPushButton *>(QStringLiteral("stash-save"))->click();
    ASSERT_TRUE(view->isRunning());
    // Deleted while the save waits at the gate.
    delete dialog.data();

    gate->trigger();
    // The save still finishes in the repository; nothing touches the dialog.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs->finished == 1; }, kWaitMs));
    // Lets any follow-up queued for the deleted dialog run, which must not touch it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(repo.git({"stash", "list"}).contains(QStringLiteral("gone")));
}
