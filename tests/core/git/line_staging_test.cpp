/*
 * Checks line-wise staging, discarding and unstaging against what git itself produces. Each case
 * builds a fresh TempRepo with prepare. choose turns the chosen "+x"/"-y" marks into line numbers
 * counted over the parsed diff. apply reloads the single change and its diff and hands a Selection
 * to applySelection. Results are read back from the index with indexed, from the working file, or
 * compared with plain `git add` and `git add -p` run in a twin repository. prepare must run before
 * changeOf, because changeOf expects the repository to hold exactly one change.
 */
#include "core/git/git_service.h"
#include "core/git/line_staging.h"
#include "support/await.h"
#include "support/qt_printers.h"
#include "support/temp_repo.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

using namespace corvane;
using namespace corvane::test;
using linestaging::Action;

namespace {

// When a shape has no base, prepare commits other.txt instead, so HEAD exists and this file stays
// untracked.
constexpr auto kFile = "file.txt";

// One shape of change: the file at HEAD (none: untracked), the file on
// disk, the changed lines chosen (each by its mark and text, as shown) and
// the content git's index must hold after staging exactly those lines.
struct Shape {
    // This becomes the suffix of the parametrized test name, so it has to stay a valid gtest name.
    const char *name;
    std::optional<QByteArray> base;
    std::optional<QByteArray> work; // none: the file is deleted
    // Marks are compared byte for byte with the diff text, including a carriage return kept at the
    // line's end, as in "+d\r" for the CRLF shape.
    QList<QByteArray> chosen;
    QByteArray expected;
    // When set, the owner execute bit is added to the working file, so the change also carries a
    // mode change.
    bool executable = false;
};

// Every number of a changed line, and the ones `marks` name ("+x", "-y").
struct Chosen {
    QSet<int> all;
    QSet<int> picked;
};

// number counts every line of every hunk, context lines included, and keeps counting across hunks.
// For TwoOfAReplacement the hunk reads a, -b, +B1, +B2, c, numbered 0 to 4, so all is {1,2,3} and
// the marks -b and +B2 pick {1,3}.
Chosen choose(const QString &shown, const QList<QByteArray> &marks)
{
    Chosen out;
    const linestaging::FileDiff diff = linestaging::parseFileDiff(shown.toUtf8());
    // Each mark is consumed once, so two identical changed lines need the mark given twice.
    QList<QByteArray> wanted = marks;
    int number = 0;
    for (const linestaging::DiffHunk &hunk : diff.hunks) {
        for (const linestaging::DiffLine &line : hunk.lines) {
            if (line.kind != linestaging::LineKind::Context) {
                out.all.insert(number);
                const QByteArray text = (line.kind == linestaging::LineKind::Added ? "+" : "-") + line.text;
                if (wanted.removeOne(text))
                    out.picked.insert(number);
            }
            ++number;
        }
    }
    // A leftover mark means the shape names a line the diff lacks; the failure is reported, but
    // the test goes on with what was picked.
    EXPECT_TRUE(wanted.isEmpty()) << "not in the diff: " << wanted.join(',').toStdString();
    return out;
}

// These are the changed lines left unpicked, {2} in the example above; together with picked they
// make up all.
QSet<int> complement(const Chosen &chosen)
{
    QSet<int> rest = chosen.all;
    rest.subtract(chosen.picked);
    return rest;
}

// Returning an empty GitChange when nothing changed lets the test go on to fail visibly instead of
// crashing on first().
GitChange changeOf(GitService &service, const QString &repository)
{
    const QList<GitChange> changes = await(service.load(repository)).changes;
    EXPECT_EQ(changes.size(), 1);
    return changes.isEmpty() ? GitChange {} : changes.first();
}

void prepare(TempRepo &repo, const Shape &shape)
{
    if (shape.base)
        repo.write(kFile, *shape.base).commit("base");
    else
        repo.write("other.txt", "other\n").commit("base");
    if (shape.work) {
        repo.write(kFile, *shape.work);
        if (shape.executable) {
            QFile file(repo.file(kFile));
            // ASSERT inside a void helper returns only from prepare, not from the test.
            ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        }
    } else {
        repo.remove(kFile);
    }
}

// The change and diff are reloaded on every call, so shownDiff always matches the repository's
// current state. Unstage numbers lines in the staged diff (index against HEAD); Stage and Discard
// number them in the unstaged diff (work tree against index).
GitResult apply(GitService &service, const QString &repository, Action action, const QSet<int> &lines)
{
    const GitChange change = changeOf(service, repository);
    const GitFileDiff diff = await(service.diffFile(repository, change));
    linestaging::Selection selection;
    selection.change = change;
    selection.action = action;
    selection.shownDiff = action == Action::Unstage ? diff.stagedDiff : diff.unstagedDiff;
    selection.lines = lines;
    return await(linestaging::applySelection(service.sharedRunner(), repository, selection));
}

QByteArray indexed(TempRepo &repo)
{
    // ":file.txt" names the file's blob in the index. cat-file fails when the file is not there,
    // and a marker text that no expected content equals is returned instead.
    const GitRun shown = repo.tryGit({"cat-file", "blob", QStringLiteral(":") + kFile});
    return shown.exitCode == 0 ? shown.out.toUtf8() : QByteArray("<not in the index>");
}

// For OnlyTheBreakAddedToTheLastLine, picking -b with +b stages just the added line break and
// leaves c out.
const Shape kShapes[] = {
    {"AddedAtStartAndEndPickTheEnd", "1\n2\n3\n4\n5\n6\n7\n8\n9\n", "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", {"+10"},
        "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n"},
    {"RemovedAtStartAndEndPickTheStart", "1\n2\n3\n4\n5\n6\n7\n8\n9\n", "2\n3\n4\n5\n6\n7\n8\n", {"-1"},
        "2\n3\n4\n5\n6\n7\n8\n9\n"},
    {"TwoOfAReplacement", "a\nb\nc\n", "a\nB1\nB2\nc\n", {"-b", "+B2"}, "a\nB2\nc\n"},
    {"AddedAfterALastLineWithoutBreak", "a\nb", "a\nb\nc\n", {"+c"}, "a\nb\nc\n"},
    {"OnlyTheBreakAddedToTheLastLine", "a\nb", "a\nb\nc\n", {"-b", "+b"}, "a\nb\n"},
    {"AddedLastLineWithoutBreak", "a\nb\n", "a\nb\nc", {"+c"}, "a\nb\nc"},
    {"RemovedBeforeANewLastLineWithoutBreak", "a\nb\nc\n", "a\nb", {"-c"}, "a\nb\n"},
    {"CrlfLines", "a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\nd\r\n", {"+d\r"}, "a\r\nb\r\nc\r\nd\r\n"},
    {"TabsAndTrailingSpaces", "\tx\n y \n", "\tx  \n\ty\t\n z \n", {"+\ty\t"}, "\tx\n y \n\ty\t\n"},
    {"UntrackedFile", std::nullopt, "one\ntwo\nthree", {"+one", "+three"}, "one\nthree"},
    {"DeletedFile", "a\nb\n", std::nullopt, {"-a"}, "b\n"},
    {"ModeChangeWithEveryLine", "a\nb\n", "a\nB\n", {"-b", "+B"}, "a\nB\n", true},
};

class LineStagingShapes : public testing::TestWithParam<Shape> { };

// Staging the chosen lines, discarding all the others from the working
// tree, and unstaging all the others after staging the whole file must each
// leave exactly the expected content, and staging every line is `git add`.
TEST_P(LineStagingShapes, EveryActionBuildsTheSameContentAndEveryLineIsGitAdd)
{
    // Each action runs in its own identically prepared repository, because every action changes
    // the state the next would start from.
    const Shape &shape = GetParam();
    auto service = makeService();

    TempRepo staged;
    prepare(staged, shape);
    const GitChange change = changeOf(*service, staged.path());
    // The numbers come from this repository's unstaged diff and are reused in the others, which
    // prepare builds the same way.
    const Chosen chosen = choose(await(service->diffFile(staged.path(), change)).unstagedDiff, shape.chosen);
    const GitResult stage = apply(*service, staged.path(), Action::Stage, chosen.picked);
    ASSERT_EQ(stage.exitCode, 0) << stage.message().toStdString();
    EXPECT_EQ(indexed(staged), shape.expected);

    const QSet<int> rest = complement(chosen);
    // When every changed line is chosen there is nothing to discard or unstage.
    if (!rest.isEmpty()) {
        TempRepo discarded;
        prepare(discarded, shape);
        // Discarding the unchosen lines from the working tree must leave exactly the content that
        // staging the chosen ones put in the index.
        const GitResult discard = apply(*service, discarded.path(), Action::Discard, rest);
        ASSERT_EQ(discard.exitCode, 0) << discard.message().toStdString();
        EXPECT_EQ(discarded.read(kFile), shape.expected);

        TempRepo unstaged;
        prepare(unstaged, shape);
        // Staging everything first makes the staged diff equal the unstaged diff the numbers were
        // taken from.
        unstaged.git({"add", "-A"});
        const GitResult unstage = apply(*service, unstaged.path(), Action::Unstage, rest);
        ASSERT_EQ(unstage.exitCode, 0) << unstage.message().toStdString();
        EXPECT_EQ(indexed(unstaged), shape.expected);
    }

    TempRepo everyLine;
    prepare(everyLine, shape);
    TempRepo added;
    prepare(added, shape);
    // ls-files -s compares mode and blob per path, and status compares the whole state, so mode
    // changes, untracked additions and deletions must all match `git add -A`.
    const GitResult all = apply(*service, everyLine.path(), Action::Stage, chosen.all);
    ASSERT_EQ(all.exitCode, 0) << all.message().toStdString();
    added.git({"add", "-A"});
    EXPECT_EQ(everyLine.git({"ls-files", "-s"}), added.git({"ls-files", "-s"}));
    EXPECT_EQ(everyLine.git({"status", "--porcelain=v1"}), added.git({"status", "--porcelain=v1"}));
}

INSTANTIATE_TEST_SUITE_P(Shapes, LineStagingShapes, testing::ValuesIn(kShapes),
    [](const testing::TestParamInfo<Shape> &info) { return std::string(info.param.name); });

// Hunks chosen whole give what `git add -p` gives when answered the same.
TEST(LineStaging, AWholeHunkIsWhatGitAddPatchStages)
{
    auto service = makeService();
    const QByteArray base = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n";
    const QByteArray work = "1\nTWO\n3\n4\n5\n6\n7\n8\n9\n10\nELEVEN\n12\n";
    TempRepo ours;
    ours.write(kFile, base).commit("base").write(kFile, work);
    TempRepo theirs;
    theirs.write(kFile, base).commit("base").write(kFile, work);

    const GitChange change = changeOf(*service, ours.path());
    const GitFileDiff diff = await(service->diffFile(ours.path(), change));
    const linestaging::FileDiff parsed = linestaging::parseFileDiff(diff.unstagedDiff.toUtf8());
    ASSERT_EQ(parsed.hunks.size(), 2);
    // These are the flattened line numbers of the second hunk's lines.
    const QList<int> second = parsed.hunkLines(1);
    const GitResult result = apply(*service, ours.path(), Action::Stage, QSet<int>(second.cbegin(), second.cend()));
    ASSERT_EQ(result.exitCode, 0) << result.message().toStdString();

    // The answers "n" then "y" skip the first hunk and stage the second.
    const GitRun patch = theirs.tryGit({"add", "-p", "--", kFile}, "n\ny\n");
    ASSERT_EQ(patch.exitCode, 0) << patch.err.toStdString();
    EXPECT_EQ(indexed(ours), indexed(theirs));
    EXPECT_EQ(indexed(ours), "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\nELEVEN\n12\n");
}

// A staged rename keeps its new name when some of its lines are unstaged.
TEST(LineStaging, UnstagingLinesOfARenameKeepsTheRename)
{
    auto service = makeService();
    TempRepo repo;
    repo.write("old.txt", "a\nb\nc\nd\ne\nf\n").commit("base");
    repo.git({"mv", "old.txt", "new.txt"});
    repo.write("new.txt", "a\nB\nc\nd\ne\nF\n").add("new.txt");
    const GitChange change = changeOf(*service, repo.path());
    // originalPath being set shows the change is seen as a rename of old.txt.
    ASSERT_TRUE(change.originalPath.has_value());
    const Chosen chosen = choose(await(service->diffFile(repo.path(), change)).stagedDiff, {"-b", "+B"});
    // Only the B line is unstaged, so the index keeps F and the working file keeps both edits.
    const GitResult result = apply(*service, repo.path(), Action::Unstage, chosen.picked);
    ASSERT_EQ(result.exitCode, 0) << result.message().toStdString();
    EXPECT_EQ(repo.git({"cat-file", "blob", ":new.txt"}), "a\nb\nc\nd\ne\nF\n");
    // The old name must not come back into the index.
    EXPECT_EQ(repo.tryGit({"cat-file", "-e", ":old.txt"}).exitCode, 128);
    EXPECT_EQ(repo.read("new.txt"), "a\nB\nc\nd\ne\nF\n");
}

TEST(LineStaging, AFileChangedSinceItWasShownIsRefusedAndNothingApplied)
{
    auto service = makeService();
    // The check runs for a tracked file and for an untracked one.
    for (const bool untracked : {false, true}) {
        TempRepo repo;
        if (untracked)
            repo.write("other.txt", "x\n").commit("base");
        else
            repo.write(kFile, "a\nb\n").commit("base");
        repo.write(kFile, "a\nB\nc\n");
        const GitChange change = changeOf(*service, repo.path());
        const GitFileDiff diff = await(service->diffFile(repo.path(), change));
        // The file is rewritten after its diff was taken, so the shown diff no longer matches the
        // disk.
        repo.write(kFile, "a\nB\nc\nd\n");
        linestaging::Selection selection {change, Action::Stage, diff.unstagedDiff, {}};
        selection.lines = choose(diff.unstagedDiff, {"+c"}).picked;
        const GitResult result = await(linestaging::applySelection(service->sharedRunner(), repo.path(), selection));
        EXPECT_NE(result.exitCode, 0);
        EXPECT_EQ(result.message(), "fileChangedSinceItWasShown");
        // Nothing may reach the index: the untracked file stays out of it and the tracked one
        // keeps its HEAD content.
        EXPECT_EQ(indexed(repo), untracked ? QByteArray("<not in the index>") : QByteArray("a\nb\n"));
        EXPECT_EQ(repo.read(kFile), "a\nB\nc\nd\n");
    }
}

TEST(LineStaging, BinaryFilesAndSubmodulesOfferTheWholeFileOnly)
{
    auto service = makeService();
    TempRepo repo;
    // The length 4 is needed because the literal starts with a NUL byte; the NUL also makes git
    // treat the file as binary.
    repo.write("image.bin", QByteArray("\x00\x01\x02\n", 4)).commit("base");
    repo.write("image.bin", QByteArray("\x00\x01\x03\n", 4));
    const GitChange change = changeOf(*service, repo.path());
    const GitFileDiff diff = await(service->diffFile(repo.path(), change));
    EXPECT_FALSE(linestaging::parseFileDiff(diff.unstagedDiff.toUtf8()).lineWise());
    const linestaging::Selection selection {change, Action::Stage, diff.unstagedDiff, {0}};
    const GitResult result = await(linestaging::applySelection(service->sharedRunner(), repo.path(), selection));
    EXPECT_EQ(result.message(), "onlyWholeFileActionsForThisFile");

    // Mode 160000 marks a submodule entry; this diff is written by hand, not taken from git.
    const QByteArray submodule = "diff --git a/lib b/lib\nindex 1111111..2222222 160000\n--- a/lib\n+++ b/lib\n"
                                 "@@ -1 +1 @@\n-Subproject commit 1111111\n+Subproject commit 2222222\n";
    EXPECT_FALSE(linestaging::parseFileDiff(submodule).lineWise());
}

// The rows of the shown text name the lines the parser numbers.
TEST(LineStaging, ShownRowsMatchParsedLines)
{
    const QByteArray text
        = "diff --git a/f b/f\n--- a/f\n+++ b/f\n@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n"
          "+b\n";
    // Rows 0 to 3 are the header lines, the fourth being the @@ line. Then come a (0), -b (1), the
    // backslash marker (no line, -1) and +b (2).
    const QList<linestaging::TextRow> rows = linestaging::textRows(text);
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[3].hunk, 0);
    const QList<int> lines {rows[4].line, rows[5].line, rows[6].line, rows[7].line};
    EXPECT_EQ(lines, (QList<int> {0, 1, -1, 2}));
    // The no-newline marker belongs to the line before it, the removed b.
    EXPECT_TRUE(linestaging::parseFileDiff(text).hunks[0].lines[1].noNewline);
}

} // namespace
