// The snapshot's parsers on captured output, and one load of a real
// repository that exercises every listing together.
#include "core/git/git_service.h"
#include "core/git/snapshot.h"
#include "support/await.h"
#include "support/temp_repo.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

const QChar NUL(0);
const QString kHashA = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
const QString kHashB = QStringLiteral("89abcdef0123456789abcdef0123456789abcdef");

} // namespace

TEST(ParseBranches, ReadsCurrentUpstreamAndOddLines)
{
    const QString output = QStringLiteral("*") + NUL + QStringLiteral("main") + NUL + QStringLiteral("origin/main\r\n")
        + QStringLiteral(" ") + NUL + QStringLiteral("feature") + NUL + QStringLiteral("\n")
        + QStringLiteral("   \n") // blank: dropped
        + QStringLiteral("lonely name\n") // one field: the whole line is the name
        + QStringLiteral(" ") + NUL + QStringLiteral(" remotes/origin/x ");
    const QList<GitBranch> branches = snapshot::parseBranches(output);
    const QList<GitBranch> expected {
        {QStringLiteral("main"), true, false, QStringLiteral("origin/main")},
        {QStringLiteral("feature"), false, false, std::nullopt},
        {QStringLiteral("lonely name"), false, false, std::nullopt},
        {QStringLiteral("remotes/origin/x"), false, true, std::nullopt},
    };
    EXPECT_EQ(branches, expected);
}

TEST(ParseRecentCommits, ShortensHashesAndSkipsIncompleteLines)
{
    const QString output = kHashA + NUL + QStringLiteral("Subject") + NUL + QStringLiteral("Ann") + NUL
        + QStringLiteral("2024-05-06T07:08:09+02:00\r\n") + QStringLiteral("abc") + NUL + QStringLiteral("Short") + NUL
        + QStringLiteral("Bob") + NUL + QStringLiteral("not a date\n") + QStringLiteral("only") + NUL
        + QStringLiteral("three") + NUL + QStringLiteral("fields\n") + NUL + QStringLiteral("empty hash") + NUL
        + QStringLiteral("x") + NUL + QStringLiteral("y");
    const QList<GitCommit> commits = snapshot::parseRecentCommits(output);
    ASSERT_EQ(commits.size(), 2);
    EXPECT_EQ(commits[0].hash, QStringLiteral("0123456"));
    EXPECT_EQ(commits[0].subject, QStringLiteral("Subject"));
    EXPECT_EQ(commits[0].author, QStringLiteral("Ann"));
    ASSERT_TRUE(commits[0].date.has_value());
    EXPECT_EQ(commits[0].date->toUTC(), QDateTime(QDate(2024, 5, 6), QTime(5, 8, 9), Qt::UTC));
    EXPECT_EQ(commits[1].hash, QStringLiteral("abc"));
    EXPECT_FALSE(commits[1].date.has_value());
}

TEST(ParseGraphRows, KeepsOnlyFullHashesAndSplitsParentsAtWhiteSpace)
{
    const QString output = kHashA + NUL + QStringLiteral(" ") + kHashB + QStringLiteral("\t ") + kHashA + NUL
        + QStringLiteral("  Merge it ") + NUL + QStringLiteral(" Ann ") + NUL + QStringLiteral("2024-05-06T07:08:09Z")
        + NUL + QStringLiteral(" (HEAD -> main, tag: v1)\n") + kHashB + NUL + NUL + QStringLiteral("Root") + NUL
        + QStringLiteral("Bob") + NUL + NUL + QStringLiteral("\n") + kHashA.toUpper() + NUL + NUL
        + QStringLiteral("upper-case hash") + NUL + NUL + NUL + QStringLiteral("\n") + QStringLiteral("0123456") + NUL
        + NUL + QStringLiteral("short hash") + NUL + NUL + NUL + QStringLiteral("\n") + kHashA + NUL + NUL
        + QStringLiteral("five fields") + NUL + NUL;
    const QList<GitGraphRow> rows = snapshot::parseGraphRows(output);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].hash, kHashA);
    EXPECT_EQ(rows[0].parents, (QStringList {kHashB, kHashA}));
    EXPECT_EQ(rows[0].subject, QStringLiteral("Merge it"));
    EXPECT_EQ(rows[0].author, QStringLiteral("Ann"));
    EXPECT_EQ(rows[0].refs, QStringLiteral("(HEAD -> main, tag: v1)"));
    EXPECT_TRUE(rows[0].date.has_value());
    EXPECT_EQ(rows[1].hash, kHashB);
    EXPECT_TRUE(rows[1].parents.isEmpty());
    EXPECT_FALSE(rows[1].date.has_value());
    EXPECT_TRUE(rows[1].refs.isEmpty());
}

TEST(ParseTags, NeedsANameAndAHash)
{
    const QString output = QStringLiteral("v2") + NUL + QStringLiteral("abc1234") + NUL + QStringLiteral("Subject\n")
        + QStringLiteral("v1") + NUL + QStringLiteral("def5678\n") + NUL + QStringLiteral("nameless\n")
        + QStringLiteral("no hash");
    const QList<GitTag> expected {
        {QStringLiteral("v2"), QStringLiteral("abc1234")}, {QStringLiteral("v1"), QStringLiteral("def5678")}};
    EXPECT_EQ(snapshot::parseTags(output), expected);
}

TEST(SnapshotLoad, ReadsEveryListingOfARealRepository)
{
    TempRepo bare(TempRepo::Kind::Bare);
    TempRepo repo;
    repo.write("a.txt", "a\n").write("old.txt", "old\n").commit("first").tag("v1.0", "release");
    repo.addRemote("origin", bare).git({"push", "-q", "-u", "origin", "main"});
    repo.write("b.txt", "b\n").commit("second").branch("feature");
    repo.git({"remote", "add", "mirror", "https://user:secret@example.com/r.git"});
    repo.git({"mv", "old.txt", "new.txt"});
    repo.write("a.txt", "changed\n").write("dir/untracked.txt", "u\n");

    auto service = makeService();
    const RepositorySnapshot snapshot = await(service->load(repo.path()));
    EXPECT_EQ(snapshot.currentBranch, QStringLiteral("main"));
    EXPECT_EQ(snapshot.name, QFileInfo(repo.path()).fileName());
    EXPECT_EQ(snapshot.ahead, 1);
    EXPECT_EQ(snapshot.behind, 0);
    EXPECT_TRUE(snapshot.hasUpstream);
    EXPECT_FALSE(snapshot.clean);
    EXPECT_FALSE(snapshot.mergeInProgress);
    EXPECT_FALSE(snapshot.revertInProgress);
    const QList<GitChange> changes {
        {QStringLiteral("a.txt"), QStringLiteral(" M"), std::nullopt},
        {QStringLiteral("new.txt"), QStringLiteral("R "), QStringLiteral("old.txt")},
        {QStringLiteral("dir/untracked.txt"), QStringLiteral("??"), std::nullopt},
    };
    EXPECT_EQ(snapshot.changes, changes);
    ASSERT_EQ(snapshot.branches.size(), 2);
    EXPECT_EQ(snapshot.branches[1].name, QStringLiteral("main"));
    EXPECT_EQ(snapshot.branches[1].upstream, QStringLiteral("origin/main"));
    ASSERT_EQ(snapshot.commits.size(), 2);
    EXPECT_EQ(snapshot.commits[0].subject, QStringLiteral("second"));
    ASSERT_EQ(snapshot.graph.size(), 2);
    EXPECT_EQ(snapshot.graph[0].parents, QStringList {snapshot.graph[1].hash});
    EXPECT_EQ(snapshot.remoteNames, (QStringList {QStringLiteral("mirror"), QStringLiteral("origin")}));
    EXPECT_EQ(snapshot.remotes.first(), QStringLiteral("mirror · https://***@example.com/r.git"));
    ASSERT_EQ(snapshot.tags.size(), 1);
    EXPECT_EQ(snapshot.tags[0].name, QStringLiteral("v1.0"));
}
