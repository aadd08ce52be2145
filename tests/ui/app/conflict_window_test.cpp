// Finishing a merge or revert that stopped on conflicts, in the classic
// window: each conflicted file is opened from the changes list (click, tick,
// Space or Enter), resolved in the resolver, and the operation completed
// from the dashboard's banner.

#include "ui_helpers.h"

#include "core/git/conflict_fixture.h"
#include "ui/conflicts/conflict_resolver.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace corvane;
using namespace corvane::test;

namespace {

// Status text expected after each saved resolution.
const QString kResolved = QStringLiteral("Conflict resolved and staged. Complete the current operation.");

// The resolver once it has read the versions.
[[nodiscard]] ConflictResolverView *waitForResolver(UiDriver &ui)
{
    // Null when the resolver dialog never opens.
    QDialog *dialog = ui.waitForDialog(QStringLiteral("conflict-resolver-dialog"));
    if (!dialog)
        return nullptr;
    auto *view = dialog->findChild<ConflictResolverView *>(QStringLiteral("conflict-resolver"));
    // Loaded means the draft is no longer busy and holds a file; null if that never happens.
    const bool loaded = ui.waitFor([view] { return !view->draft()->busy && view->draft()->file().has_value(); });
    return loaded ? view : nullptr;
}

// Answers the resolver's question by pressing Enter on its confirming button.
void confirm(UiDriver &ui, const QString &question)
{
    // Waits for the dialog named `question`, then clicks its confirm-action button.
    ASSERT_NE(ui.waitForDialog(question), nullptr) << question.toStdString();
    ui.click(QStringLiteral("confirm-action"));
}

// Saves and waits until the root state has reloaded the repository.
void saveResolution(UiDriver &ui)
{
    ui.click(QStringLiteral("save-conflict"));
    // waitIdle lets the save and the reload finish; the resolver must have closed by then.
    ui.waitIdle();
    EXPECT_EQ(ui.find(QStringLiteral("conflict-resolver-dialog")), nullptr);
}

// Makes `path` the current row of the changes list, as the arrow keys do,
// and gives the list the keyboard.
void selectChange(UiDriver &ui, const QString &path)
{
    auto *list = ui.find<ChangesList>(QStringLiteral("changes-list"));
    ASSERT_NE(list, nullptr);
    // The window is activated first so that the list's focus is real keyboard focus and the
    // presses that follow reach it.
    ui.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ui.window()));
    const QList<GitChange> &changes = list->changesModel()->changes();
    for (int row = 0; row < changes.size(); ++row) {
        if (changes.at(row).path == path) {
            list->setFocus();
            list->setCurrentIndex(list->model()->index(row, 0));
            return;
        }
    }
    FAIL() << "no change " << path.toStdString();
}

QStringList parentsOfHead(TempRepo &repo)
{
    // %P lists the parent hashes separated by spaces; a merge commit has two.
    return repo.git({"log", "-1", "--format=%P"}).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

void completeMergeFromTheBanner(UiDriver &ui, TempRepo &repo)
{
    // Read before completing, since main moves to the new merge commit afterwards.
    const QString ours = repo.rev(QStringLiteral("main"));
    const QString theirs = repo.rev(QStringLiteral("theirs"));
    ui.click(QStringLiteral("complete-merge"));
    ui.waitIdle();
    EXPECT_EQ(labelText(ui, QStringLiteral("status-text")), QStringLiteral("Merge completed"));
    // The merge commit's parents are main's old tip then theirs, the tree is clean, and the banner
    // is gone.
    EXPECT_EQ(parentsOfHead(repo), QStringList({ours, theirs}));
    EXPECT_EQ(repo.git({"status", "--porcelain"}), QString());
    EXPECT_EQ(ui.find(QStringLiteral("merge-banner")), nullptr);
}

} // namespace

TEST(ConflictWindow, TextConflictsAreResolvedFromTheChangesListAndTheMergeCompleted)
{
    TempRepo repo;
    // Base, ours and theirs each write a.txt and gone.txt, with both sides changing the same
    // middle line, so both files conflict.
    mergeWithConflicts(
        repo,
        [](TempRepo &r) {
            r.write("a.txt", "one\ntwo\nthree\n");
            r.write("gone.txt", "base\n");
        },
        [](TempRepo &r) {
            r.write("a.txt", "one\nours\nthree\n");
            r.write("gone.txt", "ours\n");
        },
        [](TempRepo &r) {
            r.write("a.txt", "one\ntheirs\nthree\n");
            r.write("gone.txt", "theirs\n");
        });
    // The user deleted one conflicted file by hand.
    repo.remove(QStringLiteral("gone.txt"));
    UiDriver ui;
    ui.start();
    // The repository is opened through the chooser only once startup is ready.
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().startupReady(); }));
    ui.openThroughChooser(repo.path());

    EXPECT_EQ(labelText(ui, QStringLiteral("merge-banner-text")),
        QStringLiteral("There are unresolved conflicts. Open a conflicted file, choose or edit the result, save it, "
                       "then complete the operation."));
    // Stage all stays disabled while conflicts remain.
    EXPECT_FALSE(ui.find<QPushButton>(QStringLiteral("stage-all"))->isEnabled());
    // Completing now must be refused; the refusal text is kept to check that closing the resolver
    // leaves it in place.
    ui.click(QStringLiteral("complete-merge"));
    ui.waitIdle();
    const QString refusal = labelText(ui, QStringLiteral("status-text"));
    EXPECT_EQ(refusal, QStringLiteral("Unresolved conflicts remain."));

    // Closing the resolver without saving keeps the status line.
    clickChange(ui, QStringLiteral("a.txt"), false);
    ASSERT_NE(waitForResolver(ui), nullptr);
    // The window counts as busy while the resolver is open.
    EXPECT_TRUE(ui.state().busy());
    ui.press(Qt::Key_Escape);
    ui.waitIdle();
    EXPECT_EQ(ui.find(QStringLiteral("conflict-resolver-dialog")), nullptr);
    EXPECT_EQ(labelText(ui, QStringLiteral("status-text")), refusal);

    // An edit made in another program is never overwritten.
    clickChange(ui, QStringLiteral("a.txt"), false);
    ConflictResolverView *resolver = waitForResolver(ui);
    ASSERT_NE(resolver, nullptr);
    // The incoming block is chosen, then a.txt is changed behind the resolver's back; the save
    // must be refused, with Save disabled, rather than overwrite that edit.
    ui.click(QStringLiteral("accept-incoming-block"));
    repo.write(QStringLiteral("a.txt"), "one\nedited elsewhere\nthree\n");
    ui.click(QStringLiteral("save-conflict"));
    ASSERT_TRUE(ui.waitFor([&] { return resolver->draft()->error.has_value(); }));
    EXPECT_EQ(labelText(ui, QStringLiteral("conflict-error")),
        QStringLiteral("The file or conflict changed outside this window. Reload the versions."));
    EXPECT_FALSE(ui.find<QPushButton>(QStringLiteral("save-conflict"))->isEnabled());
    ui.click(QStringLiteral("reload-conflict"));
    // Reloading throws the unsaved result away, so it is asked first; the reloaded result is the
    // outside edit, which is then saved.
    confirm(ui, QStringLiteral("discard-conflict-result"));
    ASSERT_TRUE(ui.waitFor([&] { return !resolver->draft()->busy && !resolver->draft()->error; }));
    EXPECT_EQ(ui.find<QPlainTextEdit>(QStringLiteral("conflict-result"))->toPlainText(),
        QStringLiteral("one\nedited elsewhere\nthree\n"));
    saveResolution(ui);
    EXPECT_EQ(labelText(ui, QStringLiteral("status-text")), kResolved);
    EXPECT_EQ(repo.read("a.txt"), "one\nedited elsewhere\nthree\n");

    // The deleted file: ticking it offers the deletion, after a question.
    clickChange(ui, QStringLiteral("gone.txt"), true);
    ASSERT_NE(waitForResolver(ui), nullptr);
    // The result note offers deleting the file, since it is missing from disk.
    EXPECT_EQ(labelText(ui, QStringLiteral("conflict-result-note")), QStringLiteral("Result: delete the file."));
    ui.click(QStringLiteral("save-conflict"));
    // Saving a deletion needs its own confirmation.
    confirm(ui, QStringLiteral("delete-conflict-file"));
    ui.waitIdle();
    EXPECT_FALSE(repo.exists(QStringLiteral("gone.txt")));

    // Once no conflict remains, complete-merge becomes enabled.
    EXPECT_TRUE(ui.find<QPushButton>(QStringLiteral("complete-merge"))->isEnabled());
    completeMergeFromTheBanner(ui, repo);
    // With gone.txt deleted, a.txt is the only file in the merge's tree.
    EXPECT_EQ(repo.git({"ls-tree", "--name-only", "HEAD"}).trimmed(), QStringLiteral("a.txt"));
}

TEST(ConflictWindow, EveryKindOfConflictOpensTheResolverByMouseOrKeyboard)
{
    // Each blob begins with a NUL byte, so git treats it as binary; the explicit length keeps
    // QByteArray from stopping at that NUL.
    const QByteArray oursBlob("\x00ours", 5);
    const QByteArray theirsBlob("\x00theirs", 7);
    TempRepo repo;
    mergeWithConflicts(
        repo,
        [](TempRepo &r) {
            r.write("ud.txt", renameableText("ud"));
            r.write("du.txt", renameableText("du"));
            r.write("blob.bin", QByteArray("\0base", 5));
        },
        [&](TempRepo &r) {
            r.write("aa.txt", "added by us\n");
            r.write("ud.txt", renameableText("ud") + "ours\n");
            r.remove("du.txt");
            r.write("blob.bin", oursBlob);
        },
        [&](TempRepo &r) {
            r.write("aa.txt", "added by them\n");
            r.remove("ud.txt");
            r.write("du.txt", renameableText("du") + "theirs\n");
            r.write("blob.bin", theirsBlob);
        });
    // The porcelain codes are checked before the window opens, so a repository that lacks one of
    // these conflict kinds fails here rather than in the resolver steps.
    const QMap<QString, QString> codes = porcelainCodes(repo);
    ASSERT_EQ(codes.value(QStringLiteral("aa.txt")), QStringLiteral("AA"));
    ASSERT_EQ(codes.value(QStringLiteral("ud.txt")), QStringLiteral("UD"));
    ASSERT_EQ(codes.value(QStringLiteral("du.txt")), QStringLiteral("DU"));
    ASSERT_EQ(codes.value(QStringLiteral("blob.bin")), QStringLiteral("UU"));
    UiDriver ui;
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().startupReady(); }));
    ui.openThroughChooser(repo.path());

    // Both added: the row, and the whole incoming version.
    clickChange(ui, QStringLiteral("aa.txt"), false);
    ASSERT_NE(waitForResolver(ui), nullptr);
    // The whole incoming version is taken, so aa.txt ends up as theirs.
    ui.click(QStringLiteral("choose-incoming"));
    saveResolution(ui);
    EXPECT_EQ(labelText(ui, QStringLiteral("status-text")), kResolved);
    EXPECT_EQ(repo.read("aa.txt"), "added by them\n");

    // Deleted by them: Space on the row, their side (no file), Enter on the
    // question, whose confirming button has the focus.
    selectChange(ui, QStringLiteral("ud.txt"));
    // Space on the current row opens the resolver.
    ui.press(Qt::Key_Space);
    ASSERT_NE(waitForResolver(ui), nullptr);
    EXPECT_EQ(
        labelText(ui, QStringLiteral("conflict-incoming-note")), QStringLiteral("The file is absent on this side."));
    // Their side has no file, so choosing it means deleting, which asks delete-conflict-file
    // before the save goes through.
    ui.click(QStringLiteral("choose-incoming"));
    ui.click(QStringLiteral("save-conflict"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("delete-conflict-file")), nullptr);
    ui.press(Qt::Key_Return);
    ui.waitIdle();
    EXPECT_FALSE(repo.exists(QStringLiteral("ud.txt")));

    // Deleted by us: Enter on the row, and their version kept.
    selectChange(ui, QStringLiteral("du.txt"));
    // Enter on the current row opens the resolver too.
    ui.press(Qt::Key_Return);
    ASSERT_NE(waitForResolver(ui), nullptr);
    EXPECT_EQ(
        labelText(ui, QStringLiteral("conflict-current-note")), QStringLiteral("The file is absent on this side."));
    // Their side is the one that still has the file, so it is kept as changed by them.
    ui.click(QStringLiteral("choose-incoming"));
    saveResolution(ui);
    EXPECT_EQ(repo.read("du.txt"), renameableText("du") + "theirs\n");

    // Binary: only whole versions.
    clickChange(ui, QStringLiteral("blob.bin"), true);
    ASSERT_NE(waitForResolver(ui), nullptr);
    EXPECT_EQ(
        labelText(ui, QStringLiteral("conflict-result-note")), QStringLiteral("Choose one of the complete versions."));
    // For a binary file Save stays disabled until a whole version is chosen.
    EXPECT_FALSE(ui.find<QPushButton>(QStringLiteral("save-conflict"))->isEnabled());
    ui.click(QStringLiteral("choose-current"));
    saveResolution(ui);
    // The current version is ours, so our blob is written back.
    EXPECT_EQ(repo.read("blob.bin"), oursBlob);

    // All four kinds are resolved before the merge is completed.
    EXPECT_FALSE(ui.state().repository()->hasConflicts());
    completeMergeFromTheBanner(ui, repo);
}

TEST(ConflictWindow, ARevertStoppedByAConflictIsResolvedAndContinuedFromTheBanner)
{
    TempRepo repo;
    revertWithConflict(repo);
    // The commit the revert stopped on; the revert's commit must have it as its only parent.
    const QString third = repo.head();
    UiDriver ui;
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().startupReady(); }));
    ui.openThroughChooser(repo.path());
    ASSERT_NE(ui.find(QStringLiteral("revert-banner")), nullptr);

    clickChange(ui, QStringLiteral("a.txt"), false);
    ASSERT_NE(waitForResolver(ui), nullptr);
    // Both sides of the block are kept.
    ui.click(QStringLiteral("accept-both-block"));
    saveResolution(ui);
    EXPECT_EQ(labelText(ui, QStringLiteral("status-text")), kResolved);

    // Continue makes the revert commit and clears the banner.
    ui.click(QStringLiteral("continue-revert"));
    ui.waitIdle();
    EXPECT_EQ(ui.find(QStringLiteral("revert-banner")), nullptr);
    EXPECT_FALSE(ui.state().statusIsError()) << ui.state().statusMessage().toStdString();
    EXPECT_EQ(repo.git({"log", "-1", "--format=%P"}).trimmed(), third);
    // The subject follows git's default for a revert, Revert "<subject>", here of the commit
    // "second".
    EXPECT_TRUE(repo.git({"log", "-1", "--format=%s"}).startsWith(QStringLiteral("Revert \"second\"")));
    EXPECT_EQ(repo.read("a.txt"), "three\none\n");
}
