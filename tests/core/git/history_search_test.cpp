/*
 * Exercises history search and per-file history through the git service against throwaway
 * repositories. writeSearchableHistory builds a four-commit history whose messages, authors and
 * file names hold option-like and regex-like text, and each test runs searchHistory or
 * loadFileHistory on it and compares subjects newest first. The tests check that search text
 * reaches git as plain data unless a pattern is asked for, that results page by limit and skip,
 * and that a path's history follows a rename.
 */
#include "core/git/git_service.h"
#include "core/git/history.h"
#include "support/await.h"
#include "support/commit_subjects.h"
#include "support/qt_printers.h"
#include "support/temp_repo.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;
using history::HistoryFilter;

namespace {

// Three authors and messages a search can tell apart, and a file renamed
// on the way.
void writeSearchableHistory(TempRepo &repo)
{
    // Each commit overrides only user.name through -c, so the author name changes per commit while
    // the rest of the identity comes from the repository's setup; the author searches below depend
    // on these names.
    const auto commitAs = [&repo](const char *author, const char *message) {
        repo.git({QStringLiteral("-c"), QStringLiteral("user.name=") + QString::fromLatin1(author),
            QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QString::fromLatin1(message)});
    };
    repo.write("notes.txt", "1\n").addAll();
    commitAs("Alice Smith", "Add notes (draft)");
    repo.write("notes.txt", "1\n2\n").addAll();
    // The subject starts with "-v" and holds ".*", so a search that handed it to git as an option
    // or as a regex would match something other than this one commit.
    commitAs("Bob Jones", "-v fix: notes.* typo");
    // The "--" stops git from reading the new name "--all" as an option; the file keeps that
    // option-like name for the path cases below.
    repo.git({QStringLiteral("mv"), QStringLiteral("--"), QStringLiteral("notes.txt"), QStringLiteral("--all")});
    commitAs("Alice Smith", "Rename notes");
    // The last commit edits the renamed file and adds other.txt, so a path search on "--all" has
    // to reach back through the rename to the first two commits.
    repo.write("--all", "1\n2\n3\n").write("other.txt", "x\n").addAll();
    commitAs("Carol", "Extend the file");
}

TEST(SearchHistory, FindsCommitsByMessageAuthorHashAndPath)
{
    TempRepo repo;
    writeSearchableHistory(repo);
    auto service = makeService();
    // HEAD is Carol's commit and HEAD~1 the rename, so HEAD~2 is Bob's "-v fix" commit.
    const QString bobHash = repo.rev(QStringLiteral("HEAD~2"));

    struct Case {
        HistoryFilter::Kind kind;
        QString text;
        // With pattern true the text is a regex; with false it is matched literally, so the same
        // regex text in the next case finds nothing.
        bool pattern;
        QStringList expected;
    };
    // Message and author matching ignore case: "RENAME" finds "Rename notes" and "alice" finds
    // both of Alice Smith's commits. A hash that names no commit gives an empty list rather than
    // an error, and a path is not a glob, so "*.txt" finds nothing.
    const Case cases[] = {
        // Plain text: ".*" and "(" are characters, a leading "-" is no option.
        {HistoryFilter::Kind::Message, QStringLiteral("notes.*"), false, {"-v fix: notes.* typo"}},
        {HistoryFilter::Kind::Message, QStringLiteral("(draft"), false, {"Add notes (draft)"}},
        {HistoryFilter::Kind::Message, QStringLiteral("-v fix"), false, {"-v fix: notes.* typo"}},
        {HistoryFilter::Kind::Message, QStringLiteral("RENAME"), false, {"Rename notes"}},
        {HistoryFilter::Kind::Message, QStringLiteral("^(add|rename) notes"), true,
            {"Rename notes", "Add notes (draft)"}},
        {HistoryFilter::Kind::Message, QStringLiteral("^(add|rename) notes"), false, {}},
        {HistoryFilter::Kind::Author, QStringLiteral("alice"), false, {"Rename notes", "Add notes (draft)"}},
        {HistoryFilter::Kind::Author, QStringLiteral("--all"), false, {}},
        {HistoryFilter::Kind::Hash, bobHash.left(7), false, {"-v fix: notes.* typo"}},
        {HistoryFilter::Kind::Hash, bobHash.toUpper(), false, {"-v fix: notes.* typo"}},
        {HistoryFilter::Kind::Hash, QStringLiteral("0000000"), false, {}},
        // The renamed file's history goes on under its old name.
        {HistoryFilter::Kind::Path, QStringLiteral("--all"), false,
            {"Extend the file", "Rename notes", "-v fix: notes.* typo", "Add notes (draft)"}},
        {HistoryFilter::Kind::Path, QStringLiteral("other.txt"), false, {"Extend the file"}},
        {HistoryFilter::Kind::Path, QStringLiteral("*.txt"), false, {}},
    };
    for (const Case &c : cases) {
        const HistoryFilter filter {c.kind, c.text, c.pattern};
        // Limit 100 and skip 0 cover the whole four-commit history in one page.
        const QList<GitCommit> found = await(service->searchHistory(repo.path(), filter, 100, 0));
        EXPECT_EQ(subjects(found), c.expected) << static_cast<int>(c.kind) << " " << c.text.toStdString();
    }
    // No file named x exists before the option case below, so the later check shows that nothing
    // wrote one.
    EXPECT_FALSE(repo.exists(QStringLiteral("x")));

    // Results come in pages like the history.
    const HistoryFilter notes {HistoryFilter::Kind::Message, QStringLiteral("notes"), false};
    // Three subjects contain "notes": Rename notes, -v fix, Add notes (draft), newest first; skip
    // 1 with limit 1 leaves only the second.
    EXPECT_EQ(subjects(await(service->searchHistory(repo.path(), notes, 1, 1))), QStringList {"-v fix: notes.* typo"});

    // A hash with characters other than hex digits never reaches git.
    const HistoryFilter option {HistoryFilter::Kind::Hash, QStringLiteral("--output=x"), false};
    // Git's --output option would write a file named x; the hash check throws GitError first, and
    // the next line confirms no file appeared.
    EXPECT_THROW(await(service->searchHistory(repo.path(), option, 100, 0)), GitError);
    EXPECT_FALSE(repo.exists(QStringLiteral("x")));
}

// A search over every branch finds what another branch holds; without it
// only HEAD's commits are searched.
TEST(SearchHistory, EveryBranchIsSearchedOnlyWhenAsked)
{
    TempRepo repo;
    writeSearchableHistory(repo);
    // The side commit exists only on branch side; main is checked out again so HEAD cannot reach
    // it.
    repo.checkoutNew("side").write("side.txt", "s\n").commit("Side fix for notes");
    const QString side = repo.head();
    repo.checkout("main");
    auto service = makeService();

    struct Case {
        HistoryFilter::Kind kind;
        QString text;
        bool allBranches;
        QStringList expected;
    };
    // Carol's commit is on main, so a search over every branch still finds it along with the side
    // branch's commits.
    const Case cases[] = {
        {HistoryFilter::Kind::Message, QStringLiteral("side fix"), false, {}},
        {HistoryFilter::Kind::Message, QStringLiteral("side fix"), true, {"Side fix for notes"}},
        {HistoryFilter::Kind::Author, QStringLiteral("carol"), true, {"Extend the file"}},
        {HistoryFilter::Kind::Path, QStringLiteral("side.txt"), false, {}},
        {HistoryFilter::Kind::Path, QStringLiteral("side.txt"), true, {"Side fix for notes"}},
        // A hash names its commit on any branch either way.
        {HistoryFilter::Kind::Hash, side.left(8), false, {"Side fix for notes"}},
    };
    for (const Case &c : cases) {
        // The pattern flag is false for every case; allBranches is a separate field set after
        // construction.
        HistoryFilter filter {c.kind, c.text, false};
        filter.allBranches = c.allBranches;
        const QList<GitCommit> found = await(service->searchHistory(repo.path(), filter, 100, 0));
        EXPECT_EQ(subjects(found), c.expected) << c.text.toStdString() << (c.allBranches ? " everywhere" : "");
    }
}

TEST(FileHistory, ListsTheFileAsEachCommitChangedItThroughRenamesAndDeletion)
{
    TempRepo repo;
    writeSearchableHistory(repo);
    // Deleting "--all" adds a fifth, newest entry whose status is D.
    repo.remove("--all").commit("Drop the file");
    auto service = makeService();

    const QList<history::FileHistoryEntry> entries
        = await(service->loadFileHistory(repo.path(), QStringLiteral("--all"), 100, 0));
    QStringList seen;
    // Each entry is rendered as "subject | status oldPath>path"; oldPath is set only for the
    // rename, whose R100 status carries git's similarity score.
    for (const history::FileHistoryEntry &entry : entries)
        seen << entry.commit.subject + QStringLiteral(" | ") + entry.file.status + QLatin1Char(' ')
                + entry.file.oldPath.value_or(QString()) + QStringLiteral(">") + entry.file.path;
    EXPECT_EQ(seen,
        (QStringList {"Drop the file | D >--all", "Extend the file | M >--all", "Rename notes | R100 notes.txt>--all",
            "-v fix: notes.* typo | M >notes.txt", "Add notes (draft) | A >notes.txt"}));
    ASSERT_FALSE(entries.isEmpty());
    // The newest entry is the deletion, which is HEAD.
    EXPECT_EQ(entries.first().commit.hash, repo.head());

    // Paged: the second page starts where the first ended.
    const QList<history::FileHistoryEntry> second
        = await(service->loadFileHistory(repo.path(), QStringLiteral("--all"), 2, 2));
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second.first().commit.subject, QStringLiteral("Rename notes"));
}

} // namespace
