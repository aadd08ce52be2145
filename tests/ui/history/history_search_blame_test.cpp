// The search over the history dialog and the blame of a file, driven like a
// user on real repositories.

#include "core/localization/localization.h"
#include "history_fixtures.h"
#include "support/commit_subjects.h"
#include "support/qt_printers.h"
#include "ui/history/blame_view.h"
#include "ui/history/commit_details.h"
#include "ui/history/commit_history_dialog.h"
#include "ui/history/commit_history_list.h"
#include "ui/history/history_search_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace corvane;
using namespace corvane::test;

namespace {

// Each test gets its own TempRepo and GitService. The three dialogs are held by QPointer, so
// TearDown can delete whichever ones the test opened: a dialog that was never opened or is already
// destroyed yields null there, and deleting null does nothing.
class HistorySearchBlameTest : public ::testing::Test {
protected:
    // The process-wide AppLanguage flags set here are reset to (false, false) in TearDown, so one
    // test's setting does not carry into the next.
    void SetUp() override { AppLanguage::setProcessFlags(true, false); }
    void TearDown() override
    {
        // The dialogs are deleted before the flags are reset, so no dialog is still alive when the
        // flags change back.
        delete history.data();
        delete blame.data();
        delete details.data();
        AppLanguage::setProcessFlags(false, false);
    }

    // Polls until the history dialog exists and has stopped loading, for up to kHistoryWaitMs
    // (30000 ms). It returns false on timeout, so callers wrap it in ASSERT_TRUE.
    [[nodiscard]] bool historyIdle()
    {
        return QTest::qWaitFor([this] { return history && !history->isLoading(); }, kHistoryWaitMs);
    }
    // The whole file has its commits and git has finished.
    [[nodiscard]] bool blameDone()
    {
        // Loading having stopped is not enough. The view must also report an error, or have a
        // commit assigned to every row. For a three-line file, that means assignedLines() must
        // reach 3. A file with zero rows and no error counts as done once loading stops.
        return QTest::qWaitFor(
            [this] {
                BlameView *view = blame ? blame->view() : nullptr;
                return view && !view->isLoading()
                    && (view->error() || view->model()->assignedLines() == view->model()->rowCount());
            },
            kHistoryWaitMs);
    }

    // The options come from the fixture's service and repository. onOpenCommit appends each opened
    // hash to `opened`, so a test can check which commits its clicks opened and in what order.
    void openBlame(const QString &revision, const QString &path)
    {
        BlameViewOptions options;
        options.git = git;
        options.repositoryPath = repo.path();
        options.revision = revision;
        options.path = path;
        options.onOpenCommit = [this](const GitCommit &commit) { opened.append(commit.hash); };
        // The dialog has no parent. The QPointer and TearDown take care of destroying it.
        blame = showBlameDialog(nullptr, std::move(options));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(blame));
        ASSERT_TRUE(blameDone());
    }

    // What each line shows: its commit column (only on a group's first line)
    // and its text.
    QStringList shownLines() const
    {
        // Each row becomes "commit column | text". A row that continues a group has an empty
        // commit column, so it reads " | text".
        QStringList rows;
        const BlameModel *model = blame->view()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->index(row, BlameModel::CommitColumn).data().toString() + QStringLiteral(" | ")
                    + model->index(row, BlameModel::TextColumn).data().toString();
        return rows;
    }

    void clickCommitOf(int row)
    {
        QTableView *table = blame->view()->table();
        // visualRect is relative to the viewport, which is why the click is sent to
        // table->viewport() and not to the table.
        const QRect cell = table->visualRect(table->model()->index(row, BlameModel::CommitColumn));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

    TempRepo repo;
    std::shared_ptr<GitService> git {makeService()};
    QPointer<CommitHistoryDialog> history;
    QPointer<BlameDialog> blame;
    QPointer<CommitDetailsDialog> details;
    // Hashes passed to onOpenCommit, in click order.
    QStringList opened;
};

// The subjects are chosen so that literal search is tested. "-n fix parser (crash)" starts with a
// dash, like a command-line option, and contains parentheses. A non-pattern search must match both
// literally.
TEST_F(HistorySearchBlameTest, TheSearchFieldNarrowsTheHistoryAndClearingItBringsItBack)
{
    repo.write("a.txt", "1\n").commit("Add the parser");
    repo.write("a.txt", "2\n").commit("-n fix parser (crash)");
    repo.write("b.txt", "3\n").commit("Unrelated work");
    CommitHistoryOptions options;
    // Both callbacks capture copies of the service pointer and the path, not the fixture. loadPage
    // fetches unfiltered pages; searchPage fetches pages that match a HistoryFilter.
    options.loadPage = [service = git, path = repo.path()](
                           qint64 skip, int limit) { return service->loadHistory(path, limit, skip); };
    options.searchPage = [service = git, path = repo.path()](const history::HistoryFilter &filter, qint64 skip,
                             int limit) { return service->searchHistory(path, filter, limit, skip); };
    history = showCommitHistoryDialog(nullptr, std::move(options));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(history));
    ASSERT_TRUE(historyIdle());
    ASSERT_EQ(history->commits().size(), 3);

    QLineEdit *field = history->searchBar()->field();
    ASSERT_TRUE(field->isVisible());
    // selectAll makes the typed text replace whatever the previous search left in the field.
    // Return then submits it.
    const auto searchFor = [&](const QString &text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };

    struct Step {
        QString text;
        int kind; // the chooser's row: message, author, hash, path
        bool pattern;
        QStringList expected;
    };
    // Expected subjects are listed newest first. "parser (crash" has an unbalanced parenthesis and
    // still matches as plain text. "^add|^unrelated" in pattern mode matches "Add the parser" and
    // "Unrelated work", so the pattern is matched case-insensitively. The path a.txt was touched
    // by the first two commits only. The first 8 characters of HEAD~2's hash find "Add the
    // parser".
    const Step steps[] = {
        {QStringLiteral("-n fix"), 0, false, {"-n fix parser (crash)"}},
        {QStringLiteral("parser (crash"), 0, false, {"-n fix parser (crash)"}},
        {QStringLiteral("^add|^unrelated"), 0, true, {"Unrelated work", "Add the parser"}},
        {QStringLiteral("a.txt"), 3, false, {"-n fix parser (crash)", "Add the parser"}},
        {repo.rev(QStringLiteral("HEAD~2")).left(8), 2, false, {"Add the parser"}},
    };
    for (const Step &step : steps) {
        QComboBox *kind = history->searchBar()->kindChooser();
        kind->setFocus();
        // The chooser keeps its row from the previous step, so arrow keys move it from wherever it
        // is to step.kind. For example, going from row 3 (path) to row 2 (hash) takes one Up.
        while (kind->currentIndex() < step.kind)
            QTest::keyClick(kind, Qt::Key_Down);
        while (kind->currentIndex() > step.kind)
            QTest::keyClick(kind, Qt::Key_Up);
        QCheckBox *pattern = history->searchBar()->patternBox();
        // The box is clicked only when it is enabled and its state differs from what the step
        // wants. The point (8, middle) lands near the box's left edge.
        if (pattern->isEnabled() && pattern->isChecked() != step.pattern)
            QTest::mouseClick(pattern, Qt::LeftButton, {}, QPoint(8, pattern->height() / 2));
        searchFor(step.text);
        ASSERT_TRUE(historyIdle());
        EXPECT_EQ(subjects(history->commits()), step.expected) << step.text.toStdString();
    }

    // Nothing found says so.
    QComboBox *kind = history->searchBar()->kindChooser();
    kind->setFocus();
    // Home puts the chooser back on row 0, the message search, after the steps left it on the hash
    // row.
    QTest::keyClick(kind, Qt::Key_Home);
    searchFor(QStringLiteral("no such words"));
    ASSERT_TRUE(historyIdle());
    EXPECT_TRUE(history->commits().isEmpty());
    // The empty-state label is found by its object name. Its English text is part of what is
    // checked.
    auto *empty = history->findChild<QLabel *>(QStringLiteral("history-empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("No results found."));

    // Emptying the field shows the whole history again.
    field->setFocus();
    field->selectAll();
    // No Return is pressed here. Emptying the field by itself has to bring back all three commits.
    QTest::keyClick(field, Qt::Key_Backspace);
    ASSERT_TRUE(historyIdle());
    EXPECT_EQ(history->commits().size(), 3);
}

// An explicit --date gives each commit a different date, several years apart.
TEST_F(HistorySearchBlameTest, BlameGroupsLinesByCommitOpensACommitAndStepsBackPastIt)
{
    // Years apart, so the ages differ.
    const auto commitOn = [this](const char *date, const char *message) {
        repo.addAll();
        repo.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--date=") + QLatin1String(date),
            QStringLiteral("-m"), QLatin1String(message)});
    };
    repo.write("old.txt", "one\ntwo\n");
    commitOn("2019-05-01T10:00:00+00:00", "first");
    // The file is moved with git mv, so blaming new.txt has to follow the rename back to "first"
    // for the line "one".
    repo.git({QStringLiteral("mv"), QStringLiteral("--"), QStringLiteral("old.txt"), QStringLiteral("new.txt")});
    commitOn("2021-05-01T10:00:00+00:00", "renamed");
    repo.write("new.txt", "one\nTWO\nthree\n");
    commitOn("2024-05-01T10:00:00+00:00", "edited");
    const QString first = repo.rev(QStringLiteral("HEAD~2"));
    const QString edited = repo.head();

    openBlame(QStringLiteral("HEAD"), QStringLiteral("new.txt"));
    ASSERT_FALSE(blame->view()->error().has_value());
    // Expected result: "one" comes from first, through the rename. "TWO" and "three" come from
    // edited and form one group of two rows, so the group's second row shows no commit.
    const QStringList lines = shownLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(0).startsWith(first.left(7))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("first | one"))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).startsWith(edited.left(7))) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("edited | TWO"))) << lines.at(1).toStdString();
    // The second line of a group does not repeat its commit.
    EXPECT_EQ(lines.at(2), QStringLiteral(" | three"));
    // Lines of different ages are tinted differently.
    const BlameModel *model = blame->view()->model();
    // Row 0 (2019) and row 1 (2024) differ in age, so their background colours must differ.
    EXPECT_NE(model->index(0, 0).data(Qt::BackgroundRole), model->index(1, 0).data(Qt::BackgroundRole));

    // A click on a line's commit opens that commit.
    clickCommitOf(0);
    // Row 2 shows an empty commit cell, yet clicking it still opens that row's commit, which is
    // edited.
    clickCommitOf(2);
    EXPECT_EQ(opened, (QStringList {first, edited}));

    // The root commit has nothing before it; the edit has.
    QTableView *table = blame->view()->table();
    table->setFocus();
    // Ctrl+Home selects row 0, whose line comes from the root commit, so the parent button is
    // disabled. Down selects row 1, from edited, which has a parent.
    QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(table->currentIndex().row(), 0);
    EXPECT_FALSE(blame->view()->parentButton()->isEnabled());
    QTest::keyClick(table, Qt::Key_Down);
    ASSERT_TRUE(blame->view()->parentButton()->isEnabled());
    QTest::mouseClick(blame->view()->parentButton(), Qt::LeftButton);
    ASSERT_TRUE(blameDone());
    // Stepping back re-blames at edited's parent, "renamed". The path stays new.txt because that
    // commit already used the new name.
    EXPECT_EQ(blame->view()->revision(), repo.rev(QStringLiteral("HEAD~1")));
    EXPECT_EQ(blame->view()->path(), QStringLiteral("new.txt"));
    // At that revision the file is "one\ntwo\n". Both lines come from first, through the rename,
    // so they form a single group.
    const QStringList before = shownLines();
    ASSERT_EQ(before.size(), 2);
    EXPECT_TRUE(before.at(0).endsWith(QStringLiteral("first | one"))) << before.at(0).toStdString();
    EXPECT_EQ(before.at(1), QStringLiteral(" | two"));
}

TEST_F(HistorySearchBlameTest, BlameShowsWhyItCannotShowAFileAndReplacesBrokenText)
{
    // image.bin starts with a PNG header and contains NUL bytes. latin.txt holds the byte 0xE9,
    // which is not valid UTF-8 on its own.
    repo.write("image.bin", QByteArray("\x89PNG\0\0\1", 7)).write("latin.txt", "caf\xe9\n").commit("first");

    // blameDone accepts this case through the error branch, since a binary file gets no rows.
    openBlame(QStringLiteral("HEAD"), QStringLiteral("image.bin"));
    EXPECT_TRUE(blame->view()->errorLabel()->isVisible());
    EXPECT_EQ(blame->view()->errorLabel()->text(),
        QStringLiteral("This is a binary file: line authorship is not shown for it."));
    EXPECT_EQ(blame->view()->model()->rowCount(), 0);
    // The first dialog is deleted before the second one opens. The fixture's single QPointer then
    // tracks only the new dialog.
    delete blame.data();

    openBlame(QStringLiteral("HEAD"), QStringLiteral("latin.txt"));
    EXPECT_FALSE(blame->view()->errorLabel()->isVisible());
    // value(0) gives an empty string when there are no rows, so a missing row fails the check
    // instead of crashing. The invalid byte must appear as U+FFFD.
    EXPECT_TRUE(shownLines().value(0).endsWith(QStringLiteral("first | caf\uFFFD")))
        << shownLines().value(0).toStdString();
}

TEST_F(HistorySearchBlameTest, CommitDetailsBlameAFileAsTheCommitLeftIt)
{
    repo.write("a.txt", "a\n").write("gone.txt", "g\n").commit("first");
    // The second commit edits a.txt and deletes gone.txt, so its file list has two entries: a.txt
    // at index 0 and gone.txt at index 1.
    repo.remove("gone.txt").write("a.txt", "a\nb\n").commit("second");
    GitCommit commit;
    commit.hash = repo.head();
    commit.subject = QStringLiteral("second");
    QList<QPair<QString, QString>> asked;
    CommitDetailsOptions options;
    options.git = git;
    options.repositoryPath = repo.path();
    options.commit = commit;
    // Records every blame request as a (revision, path) pair, in order.
    options.onBlame = [&asked](const QString &revision, const QString &path) { asked.append({revision, path}); };
    QStringList histories;
    options.onFileHistory = [&histories](const QString &path) { histories.append(path); };
    details = showCommitDetailsDialog(nullptr, std::move(options));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(details));
    ASSERT_TRUE(QTest::qWaitFor([this] { return details && !details->view()->isLoading(); }, kHistoryWaitMs));
    auto *button = details->findChild<QPushButton *>(QStringLiteral("commit-details-blame"));
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(details->view()->files().size(), 2);
    // a.txt at the commit; the deleted gone.txt as the parent had it.
    details->view()->selectFile(0);
    QTest::mouseClick(button, Qt::LeftButton);
    QComboBox *files = details->view()->fileChooser();
    files->setFocus();
    QTest::keyClick(files, Qt::Key_Down);
    // The button is looked up again after switching files, so the click goes to whichever blame
    // button the dialog shows at that moment.
    button = details->findChild<QPushButton *>(QStringLiteral("commit-details-blame"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // a.txt is blamed at the commit itself. gone.txt no longer exists there, so it is blamed at
    // the parent, HEAD~1.
    EXPECT_EQ(asked,
        (QList<QPair<QString, QString>> {
            {repo.head(), QStringLiteral("a.txt")}, {repo.rev(QStringLiteral("HEAD~1")), QStringLiteral("gone.txt")}}));
}

TEST_F(HistorySearchBlameTest, FileHistoryFollowsARenameAndOpensEachCommitWithTheFileNamedAsThere)
{
    repo.write("old.txt", "1\n").write("other.txt", "x\n").commit("create");
    repo.write("other.txt", "y\n").commit("unrelated");
    // The new name starts with a dash, so it follows "--" to keep git from reading it as an
    // option.
    repo.git({QStringLiteral("mv"), QStringLiteral("--"), QStringLiteral("old.txt"), QStringLiteral("-new.txt")});
    repo.commit("rename");
    repo.write("-new.txt", "2\n").commit("edit");

    QList<QPair<QString, QString>> opened;
    history = showFileHistoryDialog(nullptr, git, repo.path(), QStringLiteral("-new.txt"),
        [&opened](const GitCommit &commit, const QString &pathThere) {
            opened.append({commit.subject, pathThere});
        });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(history));
    ASSERT_TRUE(historyIdle());
    // "unrelated" never touched the file and is left out. The history crosses the rename down to
    // "create".
    EXPECT_EQ(subjects(history->commits()), (QStringList {"edit", "rename", "create"}));
    EXPECT_EQ(history->windowTitle(), QStringLiteral("File history: -new.txt"));

    // Enter on a row opens its commit with the file as it was named there.
    CommitHistoryList *list = history->list();
    list->setFocus();
    // Home selects the newest row ("edit"), which opens with "-new.txt". End selects the oldest
    // ("create"), which opens with "old.txt", the name the file had in that commit.
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(opened,
        (QList<QPair<QString, QString>> {{QStringLiteral("edit"), QStringLiteral("-new.txt")},
            {QStringLiteral("create"), QStringLiteral("old.txt")}}));
}

} // namespace
