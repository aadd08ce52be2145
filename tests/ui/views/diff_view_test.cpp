#include "ui/views/diff_view.h"

#include "core/git/git_result.h"
#include "support/await.h"
#include "support/temp_repo.h"
#include "ui/common/theme.h"
#include "ui/views/error_log.h"
#include "ui/views/view_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <qcorotimer.h>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

QStringList column(const QAbstractItemModel *model, int role)
{
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values.append(model->index(row, 0).data(role).toString());
    return values;
}

QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("+line %1").arg(i));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TEST(DiffLines, KindsKeysAndDrawnTextFollowTheLineStart)
{
    struct Case {
        QString line;
        DiffLineKind kind;
        QString key; // at the row's index
    };
    const QList<Case> cases {
        {"+added", DiffLineKind::Added, "diff-added-0"},
        {"++x", DiffLineKind::Added, "diff-added-1"},
        {"+++ b/file.txt", DiffLineKind::Other, "diff-context-2"},
        {"-removed", DiffLineKind::Removed, "diff-removed-3"},
        {"--x", DiffLineKind::Removed, "diff-removed-4"},
        {"--- a/file.txt", DiffLineKind::Other, "diff-context-5"},
        {"@@ -1,2 +1,3 @@ heading", DiffLineKind::HunkHeader, "diff-context-6"},
        {" unchanged", DiffLineKind::Other, "diff-context-7"},
        {"", DiffLineKind::Other, "diff-context-8"},
        {"diff --git a/x b/x", DiffLineKind::Other, "diff-context-9"},
    };
    QStringList lines;
    for (const Case &c : cases)
        lines.append(c.line);
    DiffLinesModel model;
    model.setLines(lines);
    ASSERT_EQ(model.rowCount(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].line.toStdString());
        EXPECT_EQ(classifyDiffLine(cases[i].line), cases[i].kind);
        const QModelIndex index = model.index(i, 0);
        EXPECT_EQ(index.data(DiffLinesModel::KeyRole).toString(), cases[i].key);
        EXPECT_EQ(index.data(DiffLinesModel::LineTextRole).toString(), cases[i].line);
    }
    // An empty line is drawn as one space so it keeps its height.
    EXPECT_EQ(model.index(8, 0).data(Qt::DisplayRole).toString(), QStringLiteral(" "));
}

TEST(DiffLines, ColoursDependOnKindAndTheme)
{
    for (const bool dark : {false, true}) {
        const Theme theme = Theme::make(dark);
        const DiffLineColors added = diffLineColors(DiffLineKind::Added, theme);
        const DiffLineColors removed = diffLineColors(DiffLineKind::Removed, theme);
        EXPECT_EQ(added.background.rgba(), dark ? 0xFF163C2Cu : 0xFFDFF3E4u);
        EXPECT_EQ(added.text.rgba(), dark ? 0xFFA3EFBEu : 0xFF14532Du);
        EXPECT_EQ(removed.background.rgba(), dark ? 0xFF482322u : 0xFFFFE4E1u);
        EXPECT_EQ(removed.text.rgba(), dark ? 0xFFFFB4ADu : 0xFF8F1712u);
        const DiffLineColors hunk = diffLineColors(DiffLineKind::HunkHeader, theme);
        EXPECT_FALSE(hunk.background.isValid());
        EXPECT_EQ(hunk.text.rgba(), theme.scheme.primary);
        EXPECT_EQ(diffLineColors(DiffLineKind::Other, theme).text.rgba(), theme.scheme.onSurface);
    }
}

TEST(DiffLines, CtrlCCopiesTheSelectedLinesAsInTheDiff)
{
    DiffLinesView view;
    view.diffModel()->setLines({"@@ -1 +1 @@", "-old", "", "+new\tvalue", " tail"});
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    view.selectionModel()->select(QItemSelection(view.model()->index(1, 0), view.model()->index(3, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // The empty line comes back empty, not as the space it is drawn with.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("-old\n\n+new\tvalue"));

    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("@@ -1 +1 @@\n-old\n\n+new\tvalue\n tail"));
}

TEST(FileDiffView, SectionsFollowTheDiffParts)
{
    EnglishTexts english;
    struct Case {
        const char *name;
        GitFileDiff diff;
        QStringList sections;
    };
    const QList<Case> cases {
        {"untracked", {"ignored staged text", "+new line\n", true}, {"newFile"}},
        {"staged only", {"+a\n", "  \n", false}, {"alreadyStaged"}},
        {"unstaged only", {"", "-b\n", false}, {"uncommittedChanges"}},
        {"both", {"+a\n", "-b\n", false}, {"alreadyStaged", "uncommittedChanges"}},
        {"both blank", {" \n", "\n\t", false}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileDiffView view(QStringLiteral("src/main.cpp"), c.diff, false);
        EXPECT_EQ(view.sectionKeys(), c.sections);
        if (c.sections.isEmpty()) {
            ASSERT_NE(view.emptyLabel(), nullptr);
            EXPECT_EQ(view.emptyLabel()->text(), QStringLiteral("No changes found for this file."));
            EXPECT_EQ(view.linesView(), nullptr);
        } else {
            ASSERT_NE(view.linesView(), nullptr);
            EXPECT_EQ(view.emptyLabel(), nullptr);
        }
    }
    FileDiffView untracked(QStringLiteral("new.txt"), {QString(), QStringLiteral("+x\n"), true}, false);
    EXPECT_EQ(column(untracked.linesView()->model(), Qt::DisplayRole), (QStringList {"New file", "+x"}));
}

TEST(FileDiffView, ShowsTheStagedAndUnstagedPartsGitReports)
{
    EnglishTexts english;
    TempRepo repo;
    repo.write("notes.txt", "one\ntwo\n").commit("first");
    repo.write("notes.txt", "one\ntwo\nthree\n").add("notes.txt");
    repo.write("notes.txt", "zero\none\ntwo\nthree\n");
    auto service = makeService();
    const GitFileDiff diff = await(service->diffFile(repo.path(), GitChange {"notes.txt", "MM", std::nullopt}));

    FileDiffDialog dialog(QStringLiteral("notes.txt"), diff);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.view()->sectionKeys(), (QStringList {"alreadyStaged", "uncommittedChanges"}));
    const QStringList keys = column(dialog.view()->linesView()->model(), DiffLinesModel::KeyRole);
    const QStringList texts = column(dialog.view()->linesView()->model(), DiffLinesModel::LineTextRole);
    // Each section numbers its lines from 0; the added lines are marked.
    const qsizetype secondTitle = keys.indexOf(QStringLiteral("section-1"));
    ASSERT_GT(secondTitle, 0);
    EXPECT_EQ(keys[1], QStringLiteral("diff-context-0"));
    EXPECT_EQ(keys[secondTitle + 1], QStringLiteral("diff-context-0"));
    EXPECT_EQ(keys[texts.indexOf(QStringLiteral("+three"))],
        QStringLiteral("diff-added-%1").arg(texts.indexOf(QStringLiteral("+three")) - 1));
    EXPECT_TRUE(texts.mid(secondTitle).contains(QStringLiteral("+zero")));
    EXPECT_FALSE(texts.mid(0, secondTitle).contains(QStringLiteral("+zero")));

    // Escape closes it like every dialog.
    QTest::keyClick(dialog.view()->linesView(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(PatchView, KeepsTheFirst4000LinesAndWarnsWhenCut)
{
    EnglishTexts english;
    struct Case {
        const char *name;
        GitPatch patch;
        int shown;
        bool warning;
    };
    const QList<Case> cases {
        {"10000 lines", {numberedLines(10000), false}, 4000, true},
        // The line break that ends the last line does not make a 4001st.
        {"exactly 4000 lines", {numberedLines(4000) + QLatin1Char('\n'), false}, 4000, false},
        {"cut by its producer", {numberedLines(3), true}, 3, true},
        {"short", {numberedLines(3), false}, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PatchView view(c.patch);
        view.show();
        EXPECT_EQ(view.shownLines().size(), c.shown);
        EXPECT_EQ(view.linesView()->model()->rowCount(), c.shown);
        EXPECT_EQ(view.warningShown(), c.warning);
        auto *warning = view.findChild<QLabel *>(QStringLiteral("patch-truncated"));
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->text(), QStringLiteral("Only part of the diff is shown: preview limit reached."));
        EXPECT_EQ(warning->isVisible(), c.warning);

        auto *copy = view.findChild<QPushButton *>(QStringLiteral("copy-displayed-diff"));
        ASSERT_NE(copy, nullptr);
        QApplication::clipboard()->clear();
        QTest::mouseClick(copy, Qt::LeftButton);
        const QStringList copied = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        EXPECT_EQ(copied.size(), c.shown);
        EXPECT_EQ(copied.first(), QStringLiteral("+line 0"));
        EXPECT_EQ(copied.last(), QStringLiteral("+line %1").arg(c.shown - 1));
    }
}

namespace {

// Fails on the next turn of the event loop; `finished` tells the test.
QCoro::Task<GitPatch> failLater(QString message, bool *finished = nullptr)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (finished)
        *finished = true;
    throw GitError(message);
}

QCoro::Task<GitPatch> patchNow(GitPatch patch)
{
    co_return patch;
}

QCoro::Task<GitPatch> stashPatch(std::shared_ptr<GitService> service, QString repository)
{
    const QList<GitStash> stashes = co_await service->loadStashes(repository);
    co_return co_await service->stashDiff(repository, stashes.first());
}

} // namespace

TEST(PatchDialog, FailureShowsTheErrorAndRetryLoadsAgain)
{
    EnglishTexts english;
    // A loader that throws before returning a task, then one that fails
    // while running, then a real load from git.
    TempRepo repo;
    repo.write("a.txt", "one\n").commit("first");
    repo.write("a.txt", "two\n");
    repo.git({"stash", "push", "-m", "work"});
    std::shared_ptr<GitService> service = makeService();
    int calls = 0;
    PatchLoader loader = [&]() -> QCoro::Task<GitPatch> {
        ++calls;
        if (calls == 1)
            throw GitError(QStringLiteral("Exception: cannot reach https://ann:secret@example.com/r.git"));
        if (calls == 2)
            return failLater(QStringLiteral("stash is gone"));
        return stashPatch(service, repo.path());
    };

    QWidget workspace;
    QStringList reported;
    setToolErrorReporter(&workspace, [&](const QString &message) { reported.append(message); });
    workspace.show();
    auto *dialog = new PatchDialog(QStringLiteral("Stash"), loader, &workspace);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));

    ASSERT_NE(dialog->errorView(), nullptr);
    const QString shown = QStringLiteral("cannot reach https://***@example.com/r.git");
    EXPECT_EQ(dialog->errorView()->message(), shown);
    EXPECT_EQ(reported, QStringList {shown});

    QTest::mouseClick(dialog->errorView()->retryButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isLoading());
    spinUntil([&] { return !dialog->isLoading(); });
    ASSERT_NE(dialog->errorView(), nullptr);
    EXPECT_EQ(dialog->errorView()->message(), QStringLiteral("stash is gone"));

    QTest::mouseClick(dialog->errorView()->retryButton(), Qt::LeftButton);
    spinUntil([&] { return !dialog->isLoading(); });
    ASSERT_NE(dialog->patchView(), nullptr);
    EXPECT_TRUE(dialog->patchView()->shownLines().contains(QStringLiteral("+two")));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(reported.size(), 2);
}

TEST(PatchDialog, OnlyTheLatestLoadIsShown)
{
    int calls = 0;
    bool firstFinished = false;
    PatchLoader loader = [&]() -> QCoro::Task<GitPatch> {
        ++calls;
        return calls == 1 ? failLater(QStringLiteral("first"), &firstFinished)
                          : patchNow(GitPatch {QStringLiteral("+second"), false});
    };
    PatchDialog dialog(QStringLiteral("Commit"), loader);
    dialog.reload();
    ASSERT_NE(dialog.patchView(), nullptr);
    // The first load fails after the second one finished; it is ignored.
    spinUntil([&] { return firstFinished; });
    EXPECT_EQ(dialog.errorView(), nullptr);
    ASSERT_NE(dialog.patchView(), nullptr);
    EXPECT_EQ(dialog.patchView()->shownLines(), QStringList {"+second"});
}
