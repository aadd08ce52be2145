// The window manager's operations on a real repository: opening,
// duplicating, closing, joining, moving, maximizing, focusing, resetting,
// and what the windows remember across them.

#include "workspace_fixture.h"

#include "ui/history/commit_pages.h"
#include "ui/tiling/tool_bodies.h"
#include "ui/views/error_log.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using namespace corvane;
using namespace corvane::test;

namespace {

QStringList slotsOf(const TilingLayout &layout)
{
    return layout.slots();
}

} // namespace

TEST(WorkspaceOperations, OpenFocusesTheToolsWindowOrAddsOne)
{
    WorkspaceFixture f;
    const int diff = f.state()->open(QStringLiteral("diff"));
    EXPECT_EQ(diff, 0);
    EXPECT_EQ(f.saves, 1);
    // The first wholly empty group takes the next window.
    const int history = f.state()->open(QStringLiteral("history"));
    EXPECT_EQ(history, 2);
    EXPECT_EQ(f.state()->activeSlot(), 2);
    EXPECT_EQ(f.saves, 2);

    // An open tool is focused, nothing changes and nothing is saved.
    const QStringList before = slotsOf(f.layout);
    EXPECT_EQ(f.state()->open(QStringLiteral("diff")), 0);
    EXPECT_EQ(f.state()->activeSlot(), 0);
    EXPECT_EQ(slotsOf(f.layout), before);
    EXPECT_EQ(f.saves, 2);

    // Duplicating makes diff#1 in a group appended after the last one.
    const int copy = f.state()->open(QStringLiteral("diff"), true);
    EXPECT_EQ(f.layout.at(copy), QStringLiteral("diff#1"));
    EXPECT_EQ(copy, 4);
    ASSERT_NE(f.waitFrame(QStringLiteral("diff#1")), nullptr);

    // The window pressed last is the one a tool opens to.
    WorkspaceFixture::mouse(
        f.frame(QStringLiteral("diff#1"))->headerLabel(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    WorkspaceFixture::mouse(
        f.frame(QStringLiteral("diff#1"))->headerLabel(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
    f.state()->open(QStringLiteral("history"));
    EXPECT_EQ(f.state()->open(QStringLiteral("diff")), *f.layout.slotOf(QStringLiteral("diff#1")));
}

TEST(WorkspaceOperations, DuplicateCopiesTheActiveWindowsState)
{
    WorkspaceFixture f;
    f.state()->open(QStringLiteral("diff"));
    const std::shared_ptr<PaneMemory> memory = f.state()->memory(QStringLiteral("diff"));
    memory->selectedCommit = f.snapshot->commits.value(0);
    memory->commitFile = QStringLiteral("a.txt");
    memory->commitParent = 1;
    memory->diffFuture = std::make_shared<PaneLoad<GitFileDiff>>();
    f.state()->open(QStringLiteral("diff"), true);
    const std::shared_ptr<PaneMemory> copy = f.state()->memory(QStringLiteral("diff#1"));
    EXPECT_EQ(copy->selectedCommit, memory->selectedCommit);
    EXPECT_EQ(copy->commitFile, memory->commitFile);
    EXPECT_EQ(copy->commitParent, 1);
    // Loads are not copied: the new window loads its own.
    EXPECT_EQ(copy->diffFuture, nullptr);

    // A second changes window starts with the root's draft.
    f.commitMessage = QStringLiteral("half a sentence");
    f.push();
    f.state()->open(QStringLiteral("changes"));
    f.state()->open(QStringLiteral("changes"), true);
    EXPECT_EQ(*f.state()->memory(QStringLiteral("changes#1"))->commitMessage, QStringLiteral("half a sentence"));
}

TEST(WorkspaceOperations, ScratchpadIdsStayReservedUntilDiscarded)
{
    EnglishTexts english;
    WorkspaceFixture f;
    f.state()->open(QStringLiteral("notes"));
    f.state()->open(QStringLiteral("notes"), true);
    f.settle();
    auto *field = f.frame(QStringLiteral("notes#1"))->findChild<QPlainTextEdit *>(QStringLiteral("notes-text"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("keep me"));
    f.state()->closeWindow(*f.layout.slotOf(QStringLiteral("notes#1")));
    f.settle();
    EXPECT_EQ(f.state()->closedScratchpads(), QStringList {QStringLiteral("notes#1")});

    // notes#1 is closed but kept: the next duplicate is notes#2.
    f.state()->open(QStringLiteral("notes"));
    f.state()->open(QStringLiteral("notes"), true);
    EXPECT_TRUE(f.layout.contains(QStringLiteral("notes#2")));

    // The menu offers the closed one back, with its text.
    f.workspace()->openWindowMenu();
    QAction *restore = f.workspace()->windowMenu()->findChild<QAction *>(QStringLiteral("restore-notes#1"));
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->text(), QStringLiteral("Restore Notes · 2"));
    f.workspace()->windowMenu()->close();
    restore->trigger();
    ASSERT_NE(f.waitFrame(QStringLiteral("notes#1")), nullptr);
    field = f.frame(QStringLiteral("notes#1"))->findChild<QPlainTextEdit *>(QStringLiteral("notes-text"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("keep me"));

    // Discarding frees closed ids only, after asking.
    f.state()->closeWindow(*f.layout.slotOf(QStringLiteral("notes#1")));
    f.state()->clearClosedScratchpads();
    WorkspaceFixture::answer(WorkspaceFixture::confirmation(), true);
    EXPECT_TRUE(f.state()->closedScratchpads().isEmpty());
    EXPECT_FALSE(f.scratchpads->contains(QStringLiteral("notes#1")));
    EXPECT_TRUE(f.scratchpads->contains(QStringLiteral("notes#2")));
    f.state()->open(QStringLiteral("notes"), true);
    EXPECT_TRUE(f.layout.contains(QStringLiteral("notes#1")));
    EXPECT_TRUE(f.scratchpads->memory(QStringLiteral("notes#1"))->noteText.isEmpty());
}

TEST(WorkspaceOperations, ClosingActivatesTheNearestWindow)
{
    WorkspaceFixture f(layoutOf({"changes", "diff", "history", "", "", "graph"}));
    f.state()->closeWindow(2);
    // Slot 1 (distance 1) beats slot 5 (distance 3); compaction then drops
    // the emptied group.
    EXPECT_EQ(f.state()->activeSlot(), 1);
    EXPECT_EQ(f.layout.slots(), (QStringList {"changes", "diff", "", "graph"}));

    // Out of range and empty slots do nothing.
    const int saves = f.saves;
    f.state()->closeWindow(2);
    f.state()->closeWindow(17);
    f.state()->closeWindow(-1);
    EXPECT_EQ(f.saves, saves);

    for (const char *id : {"changes", "diff", "graph"})
        f.state()->closeWindow(*f.layout.slotOf(id));
    EXPECT_TRUE(f.layout.occupied().isEmpty());
    EXPECT_EQ(f.layout.slots().size(), 4);
    EXPECT_EQ(f.state()->activeSlot(), 0);
    f.settle();
    EXPECT_TRUE(f.canvas()->findChild<QWidget *>(QStringLiteral("empty-canvas"))->isVisible());
}

TEST(WorkspaceOperations, AConflictEditorStaysWhileItsSaveRuns)
{
    WorkspaceFixture f;
    f.state()->open(QStringLiteral("conflicts"));
    const std::shared_ptr<ConflictDraft> draft = f.conflictDrafts->obtain(f.repo.path(), QStringLiteral("a.txt"));
    draft->busy = true;
    f.state()->closeWindow(0);
    EXPECT_TRUE(f.layout.contains(QStringLiteral("conflicts")));
    draft->busy = false;
    f.state()->closeWindow(0);
    EXPECT_FALSE(f.layout.contains(QStringLiteral("conflicts")));
}

TEST(WorkspaceOperations, JoinAsksOnlyWhenItClosesAWindowAndSplitOnlyClearsTheFlag)
{
    EnglishTexts english;
    WorkspaceFixture f(layoutOf({"changes", "", "diff", "history"}));
    // Nothing to close: no question.
    f.state()->join(0);
    EXPECT_TRUE(f.layout.joined().at(0));

    // Split changes only the flag.
    const QStringList before = f.layout.slots();
    f.state()->join(0);
    EXPECT_FALSE(f.layout.joined().at(0));
    EXPECT_EQ(f.layout.slots(), before);

    // A neighbour would close: asked first; Cancel keeps everything.
    f.state()->join(3);
    KeyboardDialog *dialog = WorkspaceFixture::confirmation();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Join these sections?"));
    WorkspaceFixture::answer(dialog, false);
    EXPECT_EQ(f.layout.slots(), before);

    f.state()->join(3);
    WorkspaceFixture::answer(WorkspaceFixture::confirmation(), true);
    EXPECT_EQ(f.layout.slots(), (QStringList {"changes", "", "history", ""}));
    EXPECT_TRUE(f.layout.joined().at(1));
    EXPECT_EQ(f.state()->activeSlot(), 2);
    EXPECT_FALSE(f.state()->paneMemories().contains(QStringLiteral("diff")));
}

TEST(WorkspaceOperations, SequentialFocusStopsAtBothEnds)
{
    WorkspaceFixture f(layoutOf({"changes", "diff", "history", ""}));
    EXPECT_EQ(f.state()->activeSlot(), 0);
    f.state()->focusSequential(-1);
    EXPECT_EQ(f.state()->activeSlot(), 0);
    f.state()->focusSequential(1);
    f.state()->focusSequential(1);
    EXPECT_EQ(f.state()->activeSlot(), 2);
    f.state()->focusSequential(1);
    EXPECT_EQ(f.state()->activeSlot(), 2);
    // The toolbar follows: no next window, a previous one.
    f.settle();
    EXPECT_FALSE(f.workspace()->toolbarButton(QStringLiteral("next"))->isEnabled());
    EXPECT_TRUE(f.workspace()->toolbarButton(QStringLiteral("previous"))->isEnabled());
}

TEST(WorkspaceOperations, MovingMaximizingAndOrientation)
{
    WorkspaceFixture f(layoutOf({"changes", "", "diff", ""}));
    f.state()->moveActive(QStringLiteral("down"));
    EXPECT_EQ(f.layout.slots(), (QStringList {"", "changes", "diff", ""}));
    EXPECT_EQ(f.state()->activeSlot(), 1);
    f.state()->moveActive(QStringLiteral("right"));
    EXPECT_EQ(f.layout.slots(), (QStringList {"diff", "changes", "", ""}));
    EXPECT_EQ(f.state()->activeSlot(), 1);

    f.state()->toggleMaximize(0);
    f.settle();
    EXPECT_EQ(f.state()->maximizedSlot(), 0);
    EXPECT_EQ(f.frame(QStringLiteral("diff"))->size(), f.canvas()->size());
    EXPECT_FALSE(f.frame(QStringLiteral("changes"))->isVisible());
    const int saves = f.saves;
    f.state()->toggleMaximize(0);
    EXPECT_FALSE(f.state()->maximizedSlot());
    EXPECT_EQ(f.saves, saves); // maximizing is not stored

    f.state()->moveToNewGroup(1);
    EXPECT_EQ(f.layout.slots(), (QStringList {"diff", "", "changes", ""}));
    EXPECT_EQ(f.state()->activeSlot(), 2);

    // Opening while maximized maximizes the window found instead.
    f.state()->toggleMaximize(2);
    f.state()->open(QStringLiteral("diff"));
    EXPECT_EQ(f.state()->maximizedSlot(), 0);

    f.state()->changeOrientation(true);
    EXPECT_TRUE(f.layout.rows());
    EXPECT_FALSE(f.state()->maximizedSlot());
}

TEST(WorkspaceOperations, ResetAsksAndKeepsScratchpadsRestorable)
{
    WorkspaceFixture f;
    f.openAll({"notes", "diff", "history"});
    f.state()->reset();
    WorkspaceFixture::answer(WorkspaceFixture::confirmation(), false);
    EXPECT_EQ(f.layout.occupied().size(), 3);

    f.state()->reset();
    WorkspaceFixture::answer(WorkspaceFixture::confirmation(), true);
    EXPECT_EQ(f.layout, TilingLayout::defaults());
    EXPECT_EQ(f.state()->activeSlot(), 0);
    EXPECT_EQ(f.state()->closedScratchpads(), QStringList {QStringLiteral("notes")});
}

TEST(WorkspaceOperations, PaneMemoryFollowsReloadsAndKeepsDraftsOfClosedWindows)
{
    WorkspaceFixture f;
    f.state()->open(QStringLiteral("diff"));
    const std::shared_ptr<PaneMemory> memory = f.state()->memory(QStringLiteral("diff"));
    const auto changeOf = [&](const QString &path) {
        for (const GitChange &change : f.snapshot->changes)
            if (change.path == path)
                return std::optional<GitChange>(change);
        return std::optional<GitChange>();
    };
    memory->selectedChange = changeOf(QStringLiteral("a.txt"));
    ASSERT_TRUE(memory->selectedChange);
    memory->diffFuture = std::make_shared<PaneLoad<GitFileDiff>>();
    const std::shared_ptr<PaneLoad<GitFileDiff>> before = memory->diffFuture;
    memory->history = CommitPages::create({});
    const std::weak_ptr<CommitPages> pages = memory->history;

    // The file is staged: the selection follows its new status.
    f.repo.add("a.txt");
    f.reload();
    ASSERT_TRUE(memory->selectedChange);
    EXPECT_EQ(memory->selectedChange->status, QStringLiteral("M "));
    // The old load is dropped; the window, on screen, starts its own again.
    EXPECT_NE(memory->diffFuture, before);
    EXPECT_TRUE(pages.expired());

    // Committed: no change of that path is left, the diff shows its hint.
    f.repo.commitStaged("third");
    f.reload();
    EXPECT_FALSE(memory->selectedChange);

    // A second changes window's draft survives closing and reopening.
    f.state()->open(QStringLiteral("changes"));
    f.state()->open(QStringLiteral("changes"), true);
    f.settle();
    *f.state()->memory(QStringLiteral("changes#1"))->commitMessage = QStringLiteral("draft");
    f.state()->closeWindow(*f.layout.slotOf(QStringLiteral("changes#1")));
    EXPECT_EQ(f.state()->closedCommitDrafts().value(QStringLiteral("changes#1")), QStringLiteral("draft"));
    f.state()->open(QStringLiteral("changes"), true);
    EXPECT_EQ(*f.state()->memory(QStringLiteral("changes#1"))->commitMessage, QStringLiteral("draft"));
}

TEST(WorkspaceOperations, AnotherRepositoryStartsAFreshWorkspace)
{
    WorkspaceFixture f;
    f.openAll({"diff", "history"});
    f.state()->memory(QStringLiteral("diff"))->commitParent = 1;
    TilingWorkspaceState *before = f.state();
    TempRepo other;
    fillRepository(other);
    f.snapshot = std::make_shared<const RepositorySnapshot>(await(f.git->load(other.path())));
    f.push();
    EXPECT_NE(f.state(), before);
    // The layout is the root's and carries over; the memories do not.
    EXPECT_TRUE(f.layout.contains(QStringLiteral("history")));
    EXPECT_EQ(f.state()->memory(QStringLiteral("diff"))->commitParent, 0);
    EXPECT_EQ(f.state()->activeSlot(), 0);
}

TEST(WorkspaceOperations, WindowErrorsReachTheLogWithTheWindowTitle)
{
    EnglishTexts english;
    WorkspaceFixture f;
    f.state()->open(QStringLiteral("history"));
    f.settle();
    // A failed load inside the window reports once, credentials removed.
    auto *body = f.frame(QStringLiteral("history"))->body();
    auto *failure = new FeatureLoadError(
        QStringLiteral("Exception: fatal: could not read https://ann:secret@example.com/x.git"), [] {}, body);
    failure->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.errors.isEmpty(); }, kWaitMs));
    f.settle();
    EXPECT_EQ(
        f.errors, QStringList {QStringLiteral("Commit history: fatal: could not read https://***@example.com/x.git")});
}
