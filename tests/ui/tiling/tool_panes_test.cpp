// What the tool windows show and how one drives another, on real
// repositories: files and commits picked in one window appear in the diff
// window used last, conflicted files go to the conflict editor, and the
// history pages in steps of 100.

#include "workspace_fixture.h"

#include "ui/common/view_parts.h"
#include "ui/history/blame_view.h"
#include "ui/history/commit_details.h"
#include "ui/history/commit_history_list.h"
#include "ui/tiling/tool_bodies.h"
#include "ui/tiling/tool_surface.h"
#include "ui/views/changes_list.h"
#include "ui/views/dashboard_cards.h"
#include "ui/views/graph_view.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using namespace corvane;
using namespace corvane::test;

namespace {

// Clicks the row (or the stage checkbox) of `path` in the changes window `id`.
void clickChange(WorkspaceFixture &f, const QString &id, const QString &path, bool checkbox = false)
{
    TilingWindowFrame *frame = f.waitFrame(id);
    ASSERT_NE(frame, nullptr);
    auto *list = frame->findChild<ChangesList *>(QStringLiteral("changes-list"));
    ASSERT_NE(list, nullptr);
    const auto &changes = list->changesModel()->changes();
    int row = -1;
    for (int i = 0; i < changes.size(); ++i) {
        if (changes.at(i).path == path)
            row = i;
    }
    ASSERT_GE(row, 0) << path.toStdString();
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    const QRect item = list->visualRect(index);
    const QPoint at = checkbox ? ChangesDelegate::checkboxRect(item).center() : ChangesDelegate::rowRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    f.settle();
}

// A pointer press inside the window: it becomes the one used last.
void pressWindow(WorkspaceFixture &f, const QString &id)
{
    TilingWindowFrame *frame = f.waitFrame(id);
    ASSERT_NE(frame, nullptr);
    QWidget *body = frame->body();
    WorkspaceFixture::mouse(body, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    WorkspaceFixture::mouse(body, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
    f.settle();
}

template <typename T = QWidget> T *shown(WorkspaceFixture &f, const QString &id, const QString &objectName)
{
    TilingWindowFrame *frame = f.frame(id);
    if (!frame)
        return nullptr;
    for (T *child : frame->findChildren<T *>(objectName)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

// The path a diff window shows in its header; empty when it shows none.
QString diffHeader(WorkspaceFixture &f, const QString &id)
{
    auto *header = shown<QLabel>(f, id, QStringLiteral("diff-header"));
    return header ? header->text() : QString();
}

bool showsHint(WorkspaceFixture &f, const QString &id)
{
    return shown(f, id, QStringLiteral("tool-hint")) != nullptr;
}

CommitDetailsView *shownCommit(WorkspaceFixture &f, const QString &id)
{
    return shown<CommitDetailsView>(f, id, QStringLiteral("commit-details"));
}

[[nodiscard]] bool waitUntil(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, kWaitMs);
}

// `count` commits on top of main, made at once with fast-import; the tree
// stays the same, so the working tree keeps its changes.
void addEmptyCommits(TempRepo &repo, int count)
{
    const QString parent = repo.head();
    QByteArray stream;
    for (int i = 1; i <= count; ++i) {
        const QByteArray message = "commit number " + QByteArray::number(i) + "\n";
        stream += "commit refs/heads/main\nmark :" + QByteArray::number(i) + "\n";
        stream += "committer Test <test@example.com> " + QByteArray::number(1700000000 + i) + " +0000\n";
        stream += "data " + QByteArray::number(message.size()) + "\n" + message;
        stream += i == 1 ? "from " + parent.toLatin1() + "\n" : "from :" + QByteArray::number(i - 1) + "\n";
        stream += "\n";
    }
    const GitRun run = runGit(repo.path(), {QStringLiteral("fast-import"), QStringLiteral("--quiet")}, stream);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
}

QListView *historyList(WorkspaceFixture &f, const QString &id)
{
    return shown<QListView>(f, id, QStringLiteral("history-list"));
}

// Commit rows of the history window once its load has ended (the footer
// row with "Load more" is not counted).
int historyRows(WorkspaceFixture &f, const QString &id)
{
    QListView *list = historyList(f, id);
    if (!list || shown(f, id, QStringLiteral("history-progress")))
        return -1;
    int rows = list->model()->rowCount();
    if (rows > 0 && list->model()->index(rows - 1, 0).data().toString().isEmpty())
        --rows;
    return rows;
}

QPushButton *loadMoreButton(WorkspaceFixture &f, const QString &id)
{
    return shown<QPushButton>(f, id, QStringLiteral("history-load-more"));
}

// Clicks the commit row whose subject is `subject` in a history window.
void clickCommit(WorkspaceFixture &f, const QString &id, const QString &subject)
{
    QListView *list = nullptr;
    QModelIndexList found;
    // A reload may still be replacing the rows on screen.
    ASSERT_TRUE(waitUntil([&] {
        list = historyRows(f, id) > 0 ? historyList(f, id) : nullptr;
        found = list ? list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, subject, 1, Qt::MatchExactly)
                     : QModelIndexList();
        return found.size() == 1;
    })) << subject.toStdString();
    list->scrollTo(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(found.first()).center());
    f.settle();
}

} // namespace

TEST(ToolPanes, APickedFileGoesToTheDiffWindowUsedLast)
{
    EnglishTexts english;
    WorkspaceFixture f(layoutOf({QStringLiteral("changes"), QStringLiteral("diff"), QStringLiteral("diff#1")}));
    // The first diff window is not always the one: the pressed one is.
    pressWindow(f, QStringLiteral("diff#1"));
    clickChange(f, QStringLiteral("changes"), QStringLiteral("a.txt"));
    EXPECT_TRUE(waitUntil([&] { return diffHeader(f, QStringLiteral("diff#1")) == QLatin1String("a.txt"); }));
    EXPECT_TRUE(showsHint(f, QStringLiteral("diff")));

    pressWindow(f, QStringLiteral("diff"));
    clickChange(f, QStringLiteral("changes"), QStringLiteral("new.txt"));
    EXPECT_TRUE(waitUntil([&] { return diffHeader(f, QStringLiteral("diff")) == QLatin1String("new.txt"); }));
    // The other window (perhaps scrolled out of view by now) keeps its file.
    const std::shared_ptr<PaneMemory> other = f.state()->memory(QStringLiteral("diff#1"));
    ASSERT_TRUE(other->selectedChange);
    EXPECT_EQ(other->selectedChange->path, QStringLiteral("a.txt"));
    // The diff itself is on screen, not only its header.
    EXPECT_TRUE(
        waitUntil([&] { return shown(f, QStringLiteral("diff"), QStringLiteral("file-diff-lines")) != nullptr; }));
    EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join(QLatin1Char('\n')).toStdString();
}

TEST(ToolPanes, ACommitReplacesThePickedFileAndTheFileReplacesTheCommit)
{
    EnglishTexts english;
    WorkspaceFixture f(layoutOf({QStringLiteral("changes"), QStringLiteral("history"), QStringLiteral("diff")}));
    clickChange(f, QStringLiteral("changes"), QStringLiteral("a.txt"));
    ASSERT_TRUE(waitUntil([&] { return diffHeader(f, QStringLiteral("diff")) == QLatin1String("a.txt"); }));

    clickCommit(f, QStringLiteral("history"), QStringLiteral("first"));
    ASSERT_TRUE(waitUntil([&] { return shownCommit(f, QStringLiteral("diff")) != nullptr; }));
    EXPECT_TRUE(diffHeader(f, QStringLiteral("diff")).isEmpty());
    EXPECT_TRUE(waitUntil([&] {
        CommitDetailsView *details = shownCommit(f, QStringLiteral("diff"));
        return details && details->details() && details->details()->commit.subject == QLatin1String("first");
    }));

    clickChange(f, QStringLiteral("changes"), QStringLiteral("a.txt"));
    EXPECT_TRUE(waitUntil([&] { return diffHeader(f, QStringLiteral("diff")) == QLatin1String("a.txt"); }));
    EXPECT_EQ(shownCommit(f, QStringLiteral("diff")), nullptr);
    EXPECT_FALSE(f.state()->memory(QStringLiteral("diff"))->selectedCommit);
}

// The graph window's rows are picked like the history window's: by a click
// or by the arrow keys and Enter, into the diff window used last.
TEST(ToolPanes, ACommitPickedInTheGraphGoesToTheDiffWindowUsedLast)
{
    EnglishTexts english;
    WorkspaceFixture f(layoutOf({QStringLiteral("graph"), QStringLiteral("diff"), QStringLiteral("diff#1")}));
    BranchGraphView *graph = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        graph = shown<BranchGraphView>(f, QStringLiteral("graph"), QStringLiteral("branch-graph"));
        return graph && graph->timeline().rowCount() == 2;
    }));
    const auto rowOf = [&](const char *subject) {
        for (int row = 0; row < graph->timeline().rowCount(); ++row) {
            if (graph->timeline().rows().at(row).subject == QLatin1String(subject))
                return row;
        }
        return -1;
    };
    const auto subjectIn = [&](const QString &id) {
        CommitDetailsView *details = shownCommit(f, id);
        return details && details->details() ? details->details()->commit.subject : QString();
    };

    pressWindow(f, QStringLiteral("diff#1"));
    const int first = rowOf("first");
    ASSERT_GE(first, 0);
    QWidget *canvas = graph->canvas();
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier,
        QPoint(graph->timeline().columnWidth() + 20, first * graph::kRowHeight + graph::kRowHeight / 2));
    EXPECT_TRUE(waitUntil([&] { return subjectIn(QStringLiteral("diff#1")) == QLatin1String("first"); }));
    EXPECT_TRUE(showsHint(f, QStringLiteral("diff")));

    // From the picked row one step towards "second", then Enter.
    pressWindow(f, QStringLiteral("diff"));
    canvas->setFocus();
    QTest::keyClick(canvas, rowOf("second") < first ? Qt::Key_Up : Qt::Key_Down);
    QTest::keyClick(canvas, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return subjectIn(QStringLiteral("diff")) == QLatin1String("second"); }));
    EXPECT_EQ(subjectIn(QStringLiteral("diff#1")), QStringLiteral("first"));
    EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join(QLatin1Char('\n')).toStdString();
}

// Dialogs shown inside low tool windows keep a usable height and scroll.
TEST(ToolPanes, EmbeddedDialogsScrollInALowWindow)
{
    EnglishTexts english;
    WorkspaceFixture f(
        layoutOf({QStringLiteral("history"), QStringLiteral("diff"), QStringLiteral("stash")}), QSize(1400, 360));
    clickCommit(f, QStringLiteral("history"), QStringLiteral("first"));
    ASSERT_TRUE(waitUntil([&] { return shownCommit(f, QStringLiteral("diff")) != nullptr; }));
    const auto surfaceOf = [&](const QString &id) -> ToolSurface * {
        TilingWindowFrame *frame = f.frame(id);
        return frame ? frame->findChild<ToolSurface *>(QStringLiteral("tool-surface")) : nullptr;
    };
    for (const QString &id : {QStringLiteral("diff"), QStringLiteral("stash")}) {
        SCOPED_TRACE(id.toStdString());
        ToolSurface *surface = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (surface = surfaceOf(id)) != nullptr && surface->isVisible(); }));
        EXPECT_LT(surface->height(), ToolSurface::minimumColumnHeight());
        EXPECT_TRUE(surface->scrolling());
        auto *column = surface->findChild<QWidget *>(QStringLiteral("tool-surface-column"));
        ASSERT_NE(column, nullptr);
        EXPECT_GE(column->height(), ToolSurface::minimumColumnHeight());
    }
}

TEST(ToolPanes, ADuplicatedDiffWindowShowsTheSameCommitAndChosenFile)
{
    EnglishTexts english;
    WorkspaceFixture f(layoutOf({QStringLiteral("history"), QStringLiteral("diff")}));
    f.repo.git({QStringLiteral("stash"), QStringLiteral("-u")});
    f.repo.write("x.txt", "x\n").write("y.txt", "y\n").commit("two files");
    f.reload();

    clickCommit(f, QStringLiteral("history"), QStringLiteral("two files"));
    QComboBox *files = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        files = shown<QComboBox>(f, QStringLiteral("diff"), QStringLiteral("commit-details-file"));
        return files && files->count() == 2;
    }));
    files->setFocus();
    QTest::keyClick(files, Qt::Key_Down);
    ASSERT_TRUE(files->currentText().contains(QStringLiteral("y.txt")));

    pressWindow(f, QStringLiteral("diff"));
    QTest::mouseClick(
        shown<QToolButton>(f, QStringLiteral("diff"), QStringLiteral("window-duplicate")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return f.layout.contains(QStringLiteral("diff#1")); }));
    ASSERT_NE(f.waitFrame(QStringLiteral("diff#1")), nullptr);
    QComboBox *copied = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        copied = shown<QComboBox>(f, QStringLiteral("diff#1"), QStringLiteral("commit-details-file"));
        return copied && copied->count() == 2;
    }));
    EXPECT_EQ(shownCommit(f, QStringLiteral("diff#1"))->details()->commit.subject, QStringLiteral("two files"));
    EXPECT_TRUE(copied->currentText().contains(QStringLiteral("y.txt")));
}

TEST(ToolPanes, HistoryPagesByAHundredUntilAPageComesBackShort)
{
    EnglishTexts english;
    struct Case {
        int commits;
        QList<int> shownAfterEachPress; // the first entry before any press
    };
    const Case cases[] = {
        {100, {100, 100}},
        {250, {100, 200, 250}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commits);
        WorkspaceFixture f(layoutOf({QStringLiteral("history")}));
        addEmptyCommits(f.repo, c.commits - 2); // the fixture made two
        f.reload();
        const QString id = QStringLiteral("history");
        for (qsizetype step = 0; step < c.shownAfterEachPress.size(); ++step) {
            const int expected = c.shownAfterEachPress.at(step);
            const bool last = step + 1 == c.shownAfterEachPress.size();
            ASSERT_TRUE(waitUntil([&] {
                return historyRows(f, id) == expected
                    && (last ? !loadMoreButton(f, id) : loadMoreButton(f, id) != nullptr);
            })) << "step "
                << step << ": " << historyRows(f, id) << " rows";
            if (!last)
                QTest::mouseClick(loadMoreButton(f, id), Qt::LeftButton);
        }
        // The newest commit first.
        EXPECT_EQ(historyList(f, id)->model()->index(0, 0).data().toString(),
            QStringLiteral("commit number %1").arg(c.commits - 2));
    }
}

// The history window answers the keys the history dialog answers: Enter or
// Space on a commit shows it in the diff window and tints it; Enter on the
// footer reads the next page and the keys go on from its first commit.
TEST(ToolPanes, TheHistoryWindowIsDrivenByKeys)
{
    EnglishTexts english;
    WorkspaceFixture f(layoutOf({QStringLiteral("history"), QStringLiteral("diff")}));
    addEmptyCommits(f.repo, 148); // 150 with the fixture's two
    f.reload();
    const QString id = QStringLiteral("history");
    ASSERT_TRUE(waitUntil([&] { return historyRows(f, id) == 100 && loadMoreButton(f, id); }));
    QListView *list = historyList(f, id);
    const auto diffShows = [&](const QString &subject) {
        return waitUntil([&] {
            CommitDetailsView *details = shownCommit(f, QStringLiteral("diff"));
            return details && details->details() && details->details()->commit.subject == subject;
        });
    };
    const auto tinted
        = [&](int row) { return list->model()->index(row, 0).data(CommitHistoryModel::PickedRole).toBool(); };

    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(diffShows(QStringLiteral("commit number 147")));
    EXPECT_TRUE(tinted(1));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(diffShows(QStringLiteral("commit number 146")));
    EXPECT_TRUE(tinted(2));
    EXPECT_FALSE(tinted(1));

    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return historyRows(f, id) == 150; }));
    EXPECT_FALSE(loadMoreButton(f, id));
    EXPECT_EQ(list->currentIndex().row(), 100);
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("commit number 48"));
    EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join(QLatin1Char('\n')).toStdString();
}

// A window whose load failed shows the failure with "Retry"; once git can
// read the repository again, Retry loads it. The object store is moved
// away meanwhile, so no commit can be read.
TEST(ToolPanes, AFailedLoadOffersRetryWhichLoadsAgain)
{
    EnglishTexts english;
    WorkspaceFixture f(layoutOf({QStringLiteral("changes"), QStringLiteral("diff")}));
    QDir dotGit(f.repo.file(QStringLiteral(".git")));
    const auto objects = [&](bool there) {
        return there ? dotGit.rename(QStringLiteral("objects.away"), QStringLiteral("objects"))
                     : dotGit.rename(QStringLiteral("objects"), QStringLiteral("objects.away"));
    };
    const auto retryIn = [&](const QString &id) { return shown<QPushButton>(f, id, QStringLiteral("retry")); };

    // The history window.
    ASSERT_TRUE(objects(false));
    f.state()->open(QStringLiteral("history"));
    ASSERT_TRUE(waitUntil([&] { return retryIn(QStringLiteral("history")) != nullptr; }));
    // The window reports its failure once it is on screen.
    ASSERT_TRUE(waitUntil([&] { return !f.errors.isEmpty(); }));
    const qsizetype reported = f.errors.size();
    const QString failure = f.errors.last();
    // Failing again the same way is logged and announced again.
    QTest::mouseClick(retryIn(QStringLiteral("history")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return f.errors.size() == reported + 1; }));
    EXPECT_EQ(f.errors.last(), failure);
    ASSERT_TRUE(waitUntil([&] { return retryIn(QStringLiteral("history")) != nullptr; }));
    ASSERT_TRUE(objects(true));
    QTest::mouseClick(retryIn(QStringLiteral("history")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return historyRows(f, QStringLiteral("history")) == 2; }));
    EXPECT_EQ(retryIn(QStringLiteral("history")), nullptr);

    // A commit's details in the diff window.
    ASSERT_TRUE(objects(false));
    clickCommit(f, QStringLiteral("history"), QStringLiteral("first"));
    ASSERT_TRUE(waitUntil([&] { return retryIn(QStringLiteral("diff")) != nullptr; }));
    ASSERT_TRUE(objects(true));
    QTest::mouseClick(retryIn(QStringLiteral("diff")), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] {
        CommitDetailsView *details = shownCommit(f, QStringLiteral("diff"));
        return details && details->details() && details->details()->commit.subject == QLatin1String("first");
    }));
    EXPECT_EQ(retryIn(QStringLiteral("diff")), nullptr);
}

// A conflict window too narrow for three panels shows them as tabs, the
// result first: the user picks the tab of the version they want.
void showVersionTab(WorkspaceFixture &f, int index)
{
    auto *tabs = shown<QTabWidget>(f, QStringLiteral("conflicts"), QStringLiteral("conflict-tabs"));
    if (!tabs)
        return;
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    EXPECT_EQ(tabs->currentIndex(), index);
}

TEST(ToolPanes, AConflictedFileOpensTheConflictEditorAndStaysThereOnceSavedUntilTheReload)
{
    EnglishTexts english;
    WorkspaceFixture f(layoutOf({QStringLiteral("changes")}));
    TempRepo &repo = f.repo;
    repo.git({QStringLiteral("stash"), QStringLiteral("-u")});
    repo.write("c.txt", "base\n").commit("base");
    repo.checkoutNew(QStringLiteral("other")).write("c.txt", "theirs\n").commit("theirs");
    repo.checkout(QStringLiteral("main")).write("c.txt", "ours\n").commit("ours");
    EXPECT_NE(repo.tryGit({QStringLiteral("merge"), QStringLiteral("other")}).exitCode, 0);
    f.reload();
    const auto unmerged = [&] {
        return repo.git({QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U")})
            .trimmed();
    };
    ASSERT_EQ(unmerged(), QStringLiteral("c.txt"));

    // Opening the row, then asking to stage it: both land in the editor,
    // and staging a conflicted file does not reach the root's staging.
    for (const bool stage : {false, true}) {
        SCOPED_TRACE(stage);
        clickChange(f, QStringLiteral("changes"), QStringLiteral("c.txt"), stage);
        ASSERT_TRUE(waitUntil([&] {
            auto *chooser = shown<QComboBox>(f, QStringLiteral("conflicts"), QStringLiteral("conflict-file-chooser"));
            return chooser && chooser->currentText() == QLatin1String("c.txt");
        }));
        EXPECT_FALSE(f.layout.contains(QStringLiteral("diff")));
        f.state()->closeWindow(*f.layout.slotOf(QStringLiteral("conflicts")));
        f.settle();
    }
    EXPECT_FALSE(f.log.join(QLatin1Char(' ')).contains(QStringLiteral("stage c.txt")));
    EXPECT_EQ(unmerged(), QStringLiteral("c.txt"));

    // Saving the current version: the file stays on screen, resolved, until
    // the repository reloads; then no conflict is left.
    clickChange(f, QStringLiteral("changes"), QStringLiteral("c.txt"));
    ASSERT_TRUE(waitUntil([&] {
        return shown(f, QStringLiteral("conflicts"), QStringLiteral("conflict-tabs"))
            || shown(f, QStringLiteral("conflicts"), QStringLiteral("choose-current"));
    }));
    showVersionTab(f, 0);
    QPushButton *current = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        current = shown<QPushButton>(f, QStringLiteral("conflicts"), QStringLiteral("choose-current"));
        return current && current->isEnabled();
    }));
    QTest::mouseClick(current, Qt::LeftButton);
    QPushButton *save = shown<QPushButton>(f, QStringLiteral("conflicts"), QStringLiteral("save-conflict"));
    ASSERT_TRUE(waitUntil([&] { return save->isEnabled(); }));
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(waitUntil(
        [&] { return shown(f, QStringLiteral("conflicts"), QStringLiteral("conflict-resolved")) != nullptr; }));
    EXPECT_TRUE(f.log.contains(QStringLiteral("refresh")));
    EXPECT_TRUE(unmerged().isEmpty());
    EXPECT_EQ(repo.read("c.txt"), QByteArray("ours\n"));
    auto *chooser = shown<QComboBox>(f, QStringLiteral("conflicts"), QStringLiteral("conflict-file-chooser"));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->currentText(), QStringLiteral("c.txt"));

    f.reload();
    auto *empty = shown<QLabel>(f, QStringLiteral("conflicts"), QStringLiteral("conflicts-empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringLiteral("No unresolved conflicts."));
    EXPECT_EQ(f.conflictDrafts->size(), 0);
}

// In a tall window the Branches and Tags cards sit at the top at their own
// height, with the heading first, rather than spread over the whole window.
TEST(ToolPanes, BranchesAndTagsAreLaidOutFromTheTop)
{
    EnglishTexts english;
    WorkspaceFixture f(layoutOf({QStringLiteral("branches"), QStringLiteral("tags")}), QSize(1400, 900));
    const struct {
        QString id;
        QWidget *(*card)(TilingWindowFrame *);
    } windows[] = {
        {QStringLiteral("branches"),
            [](TilingWindowFrame *frame) -> QWidget * { return frame->findChild<BranchesCard *>(); }},
        {QStringLiteral("tags"), [](TilingWindowFrame *frame) -> QWidget * { return frame->findChild<TagsCard *>(); }},
    };
    for (const auto &window : windows) {
        SCOPED_TRACE(window.id.toStdString());
        TilingWindowFrame *frame = f.waitFrame(window.id);
        ASSERT_NE(frame, nullptr);
        QWidget *card = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (card = window.card(frame)) != nullptr && card->isVisible(); }));
        f.settle();
        QWidget *body = frame->body();
        EXPECT_LE(card->mapTo(body, QPoint(0, 0)).y(), 24);
        EXPECT_LT(card->height(), body->height() / 2) << card->height() << " of " << body->height();
        EXPECT_LE(card->height(), card->sizeHint().height() + 1);
    }
}

// The history window's search field narrows its pages; a text starting
// with "-" is searched for, never taken as an option; emptying the field
// brings the whole history back.
TEST(ToolPanes, TheHistoryWindowSearchesItsHistory)
{
    EnglishTexts english;
    WorkspaceFixture f(layoutOf({QStringLiteral("history"), QStringLiteral("diff")}));
    addEmptyCommits(f.repo, 8);
    f.repo.write("dash.txt", "x\n").commit("-v tweak");
    f.reload();
    const QString id = QStringLiteral("history");
    ASSERT_TRUE(waitUntil([&] { return historyRows(f, id) == 11; }));
    auto *field = shown<QLineEdit>(f, id, QStringLiteral("history-search"));
    ASSERT_NE(field, nullptr);

    struct Case {
        QString text;
        QStringList subjects;
    };
    const Case cases[] = {
        {QStringLiteral("number 7"), {"commit number 7"}},
        {QStringLiteral("-v"), {"-v tweak"}},
        {QStringLiteral("--all"), {}},
    };
    for (const Case &c : cases) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, c.text);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] {
            QListView *list = historyList(f, id);
            if (!list || historyRows(f, id) != c.subjects.size())
                return false;
            for (int row = 0; row < c.subjects.size(); ++row) {
                if (list->model()->index(row, 0).data().toString() != c.subjects.at(row))
                    return false;
            }
            return true;
        })) << c.text.toStdString()
            << ": " << historyRows(f, id) << " rows";
    }

    field = shown<QLineEdit>(f, id, QStringLiteral("history-search"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return historyRows(f, id) == 11; }));
    EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join(QLatin1Char('\n')).toStdString();
}

// Blame and file history are windows of their own: opened on their own they
// take the file the diff window shows, and "Blame" or "File history" beside
// a changed file or a commit's file turns them to that file.
TEST(ToolPanes, BlameAndFileHistoryWindowsFollowTheChosenFile)
{
    EnglishTexts english;
    WorkspaceFixture f(layoutOf({QStringLiteral("changes"), QStringLiteral("diff")}));
    const QString blame = QStringLiteral("blame");
    const QString fileHistory = QStringLiteral("fileHistory");

    // Nothing chosen yet: each says how to choose.
    f.rightAlt('1');
    f.rightAlt('2');
    ASSERT_NE(f.waitFrame(blame), nullptr);
    ASSERT_NE(f.waitFrame(fileHistory), nullptr);
    EXPECT_TRUE(waitUntil([&] { return showsHint(f, blame) && showsHint(f, fileHistory); }));

    // A file HEAD does not know yet leaves them with their hint, and its
    // diff offers neither.
    clickChange(f, QStringLiteral("changes"), QStringLiteral("new.txt"));
    ASSERT_TRUE(waitUntil([&] { return diffHeader(f, QStringLiteral("diff")) == QLatin1String("new.txt"); }));
    f.state()->notifyPane(blame);
    f.state()->notifyPane(fileHistory);
    EXPECT_TRUE(showsHint(f, blame) && showsHint(f, fileHistory));
    EXPECT_EQ(shown(f, QStringLiteral("diff"), QStringLiteral("diff-blame")), nullptr);

    // "Blame" beside a changed file: its lines at HEAD, each with its commit.
    clickChange(f, QStringLiteral("changes"), QStringLiteral("a.txt"));
    auto *blameButton = shown<QPushButton>(f, QStringLiteral("diff"), QStringLiteral("diff-blame"));
    ASSERT_TRUE(waitUntil([&] {
        blameButton = shown<QPushButton>(f, QStringLiteral("diff"), QStringLiteral("diff-blame"));
        return blameButton != nullptr;
    }));
    QTest::mouseClick(blameButton, Qt::LeftButton);
    f.settle();
    BlameView *view = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        view = shown<BlameView>(f, blame, QStringLiteral("blame-view"));
        return view && !view->isLoading() && view->model()->assignedLines() == 1;
    }));
    EXPECT_EQ(view->path(), QStringLiteral("a.txt"));
    EXPECT_TRUE(view->model()->commitText(0).contains(QStringLiteral("first")));

    // A line's commit opens in the diff window with the file chosen.
    QTableView *lines = view->table();
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, Qt::NoModifier,
        lines->visualRect(view->model()->index(0, BlameModel::CommitColumn)).center());
    f.settle();
    EXPECT_TRUE(waitUntil([&] {
        CommitDetailsView *details = shownCommit(f, QStringLiteral("diff"));
        return details && details->details() && details->details()->commit.subject == QLatin1String("first");
    }));
    EXPECT_EQ(f.state()->memory(QStringLiteral("diff"))->commitFile, QStringLiteral("a.txt"));

    // A file renamed in a later commit: its history follows the rename, and
    // an older commit opens with the file under the name it had there.
    // Only the rename is committed: the changed files stay changes.
    f.repo.git({QStringLiteral("mv"), QStringLiteral("b.txt"), QStringLiteral("c.txt")});
    f.repo.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("rename b")});
    f.reload();
    clickChange(f, QStringLiteral("changes"), QStringLiteral("a.txt"));
    ASSERT_TRUE(waitUntil([&] { return diffHeader(f, QStringLiteral("diff")) == QLatin1String("a.txt"); }));
    f.state()->selectCommit(GitCommit {f.repo.head()});
    CommitDetailsView *details = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        details = shownCommit(f, QStringLiteral("diff"));
        return details && details->details();
    }));
    auto *historyButton = details->findChild<QPushButton *>(QStringLiteral("commit-details-file-history"));
    ASSERT_NE(historyButton, nullptr);
    QTest::mouseClick(historyButton, Qt::LeftButton);
    f.settle();
    ASSERT_TRUE(waitUntil([&] { return historyRows(f, fileHistory) == 2; }));
    QListView *list = historyList(f, fileHistory);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("rename b"));
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), QStringLiteral("second"));
    clickCommit(f, fileHistory, QStringLiteral("second"));
    EXPECT_TRUE(waitUntil([&] {
        const std::shared_ptr<PaneMemory> diff = f.state()->memory(QStringLiteral("diff"));
        return diff->selectedCommit && diff->commitFile == QStringLiteral("b.txt");
    }));
    EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join(QLatin1Char('\n')).toStdString();
}
