#include "core/git/git_service.h"
#include "core/git/snapshot.h"
#include "support/await.h"
#include "support/qt_printers.h"
#include "support/temp_repo.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

RepositorySnapshot load(const QString &path, const QStringList &extra = {})
{
    auto service = makeService();
    return await(service->load(path, extra));
}

// The message of a load that must fail ("" when it did not).
QString loadFailure(const QString &path)
{
    try {
        load(path);
    } catch (const GitError &error) {
        return error.message();
    }
    return {};
}

bool graphHas(const RepositorySnapshot &snapshot, const QString &hash)
{
    for (const GitGraphRow &row : snapshot.graph)
        if (row.hash == hash)
            return true;
    return false;
}

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

TEST(Snapshot, NewRepositoryWithoutCommits)
{
    TempRepo repo;
    repo.write("a.txt", "x\n");
    const RepositorySnapshot snapshot = load(repo.path());
    EXPECT_TRUE(snapshot.branches.isEmpty());
    EXPECT_TRUE(snapshot.commits.isEmpty());
    EXPECT_TRUE(snapshot.graph.isEmpty());
    EXPECT_EQ(snapshot.currentBranch, "main");
    EXPECT_FALSE(snapshot.hasUpstream);
    EXPECT_EQ(snapshot.changes, (QList<GitChange> {{"a.txt", "??", std::nullopt}}));
    EXPECT_FALSE(snapshot.clean);
}

TEST(Snapshot, DetachedHeadHasNoCurrentBranchNorUpstream)
{
    TempRepo bare(TempRepo::Kind::Bare);
    TempRepo repo;
    repo.write("a.txt", "1").commit("one").write("a.txt", "2").commit("two").addRemote("origin", bare);
    repo.git({"push", "-q", "-u", "origin", "main"});
    repo.git({"switch", "-q", "--detach", "HEAD~1"});

    const RepositorySnapshot snapshot = load(repo.path());
    EXPECT_EQ(snapshot.currentBranch, "HEAD");
    EXPECT_FALSE(snapshot.hasUpstream);
    ASSERT_EQ(snapshot.branches.size(), 2);
    const GitBranch &detached = snapshot.branches.at(0);
    EXPECT_TRUE(detached.name.startsWith("(HEAD detached")) << detached.name.toStdString();
    EXPECT_TRUE(detached.isCurrent);
    EXPECT_FALSE(detached.upstream.has_value());
    EXPECT_EQ(snapshot.branches.at(1), (GitBranch {"main", false, false, QString("origin/main")}));
}

TEST(Snapshot, StagedRenameIsOneChangeWithItsSource)
{
    TempRepo repo;
    repo.write("old name.txt", "same content\n").commit("one");
    repo.git({"mv", "old name.txt", "new name.txt"});
    const RepositorySnapshot snapshot = load(repo.path());
    ASSERT_EQ(snapshot.changes.size(), 1);
    EXPECT_EQ(snapshot.changes.at(0), (GitChange {"new name.txt", "R ", QString("old name.txt")}));
    EXPECT_TRUE(snapshot.changes.at(0).staged());
}

TEST(Snapshot, AheadAndBehindAgainstARealUpstreamThenUpstreamGone)
{
    TempRepo bare(TempRepo::Kind::Bare);
    TempRepo repo;
    repo.write("a.txt", "base").commit("base").addRemote("origin", bare);
    repo.git({"push", "-q", "-u", "origin", "main"});
    auto other = cloneOf(bare);
    for (const char *n : {"1", "2", "3"})
        other->write("b.txt", n).commit(QString("theirs ") + n);
    other->git({"push", "-q", "origin", "main"});
    repo.write("a.txt", "mine 1").commit("mine 1").write("a.txt", "mine 2").commit("mine 2");
    repo.git({"fetch", "-q", "origin"});

    RepositorySnapshot snapshot = load(repo.path());
    EXPECT_EQ(snapshot.ahead, 2);
    EXPECT_EQ(snapshot.behind, 3);
    EXPECT_TRUE(snapshot.hasUpstream);
    EXPECT_EQ(snapshot.commits.size(), 5);
    for (const GitCommit &commit : snapshot.commits)
        EXPECT_EQ(commit.hash.size(), 7);

    bare.git({"update-ref", "-d", "refs/heads/main"});
    repo.git({"fetch", "-q", "--prune", "origin"});
    snapshot = load(repo.path());
    EXPECT_EQ(snapshot.ahead, 0);
    EXPECT_EQ(snapshot.behind, 0);
}

TEST(Snapshot, RemotesGiveOneRedactedLabelPerRemote)
{
    TempRepo repo;
    repo.addRemote("origin", "https://user:secret@example.com/team/app.git");
    repo.git({"remote", "set-url", "--push", "origin", "https://user:secret@push.example.com/app.git"});
    repo.addRemote("backup", "/srv/backup repos/app.git");

    const RepositorySnapshot snapshot = load(repo.path());
    EXPECT_EQ(snapshot.remotes,
        (QStringList {"backup · /srv/backup repos/app.git", "origin · https://***@example.com/team/app.git"}));
    EXPECT_EQ(snapshot.remoteNames, (QStringList {"backup", "origin"}));
}

// Git allows any non-ASCII character in a remote name, spaces included;
// only the tab ends the name in its listing.
TEST(Snapshot, RemoteNamesKeepTheNonAsciiSpacesGitAllows)
{
    TempRepo repo;
    const QString noBreak = QStringLiteral("team\u00a0one");
    const QString ideographic = QStringLiteral("\u30c1\u30fc\u30e0\u3000two");
    repo.addRemote(noBreak, "/srv/one.git");
    repo.addRemote(ideographic, "/srv/two.git");

    const RepositorySnapshot snapshot = load(repo.path());
    EXPECT_EQ(snapshot.remoteNames, (QStringList {noBreak, ideographic}));
    EXPECT_EQ(snapshot.remotes, (QStringList {noBreak + " · /srv/one.git", ideographic + " · /srv/two.git"}));
}

TEST(Snapshot, ExtraGraphRevisionsKeepADeletedBranchVisible)
{
    TempRepo repo;
    repo.write("a.txt", "1").commit("base").checkoutNew("feature").write("a.txt", "2").commit("feature work");
    const QString deletedHead = repo.head();
    repo.checkout("main").git({"branch", "-q", "-D", "feature"});
    // Without its branch and reflog nothing reaches the commit any more.
    repo.git({"reflog", "expire", "--expire=now", "--all"});

    EXPECT_FALSE(graphHas(load(repo.path()), deletedHead));
    EXPECT_TRUE(graphHas(load(repo.path(), {deletedHead}), deletedHead));

    const RepositorySnapshot ignored = load(repo.path(), {deletedHead.toUpper(), deletedHead.left(7)});
    EXPECT_FALSE(graphHas(ignored, deletedHead));
    EXPECT_EQ(ignored.graph.size(), 1);

    // A remembered head that no longer exists (pruned, or from another
    // clone) must not empty the graph.
    const RepositorySnapshot pruned = load(repo.path(), {QString(40, QLatin1Char('e')), deletedHead});
    EXPECT_TRUE(graphHas(pruned, deletedHead));
    EXPECT_EQ(pruned.graph.size(), 2);
}

// The stash card lists stash entries; their commits (the entry, its index
// and its untracked files) are no part of the recent commits or the graph,
// and the graph still shows as many real commits as it can.
TEST(Snapshot, StashCommitsStayOutOfRecentCommitsAndTheGraph)
{
    TempRepo repo;
    repo.write("a.txt", "0").commit("c0");
    for (int i = 1; i < static_cast<int>(snapshot::kGraphLimit) + 5; ++i)
        repo.git({"commit", "-q", "--allow-empty", "-m", QStringLiteral("c%1").arg(i)});
    QStringList stashCommits;
    for (int i = 0; i < 3; ++i) {
        repo.write("a.txt", QByteArray::number(i + 1)).write("new.txt", "u");
        repo.git({"stash", "push", "-q", "--include-untracked"});
        const QString entry = repo.rev("refs/stash");
        stashCommits << entry << repo.rev(entry + "^2") << repo.rev(entry + "^3");
    }

    const RepositorySnapshot snapshot = load(repo.path());
    ASSERT_EQ(snapshot.commits.size(), 5);
    EXPECT_EQ(snapshot.commits.first().subject, QStringLiteral("c%1").arg(snapshot::kGraphLimit + 4));
    for (const GitCommit &commit : snapshot.commits)
        EXPECT_TRUE(commit.subject.startsWith('c')) << commit.subject.toStdString();
    ASSERT_EQ(snapshot.graph.size(), snapshot::kGraphLimit);
    EXPECT_EQ(snapshot.graph.first().hash, repo.head());
    for (const QString &hash : stashCommits)
        EXPECT_FALSE(graphHas(snapshot, hash)) << hash.toStdString();
}

TEST(Snapshot, GraphRowsCarryParentsAndDecorations)
{
    TempRepo repo;
    repo.write("a.txt", "1").commit("base").checkoutNew("side").write("b.txt", "1").commit("side work");
    repo.checkout("main").write("c.txt", "1").commit("main work");
    repo.git({"merge", "-q", "--no-edit", "side"});
    repo.tag("v1.0.0");

    const RepositorySnapshot snapshot = load(repo.path());
    ASSERT_EQ(snapshot.graph.size(), 4);
    const GitGraphRow &top = snapshot.graph.first();
    EXPECT_EQ(top.hash, repo.head());
    EXPECT_EQ(top.parents, (QStringList {repo.rev("HEAD^1"), repo.rev("HEAD^2")}));
    EXPECT_EQ(top.refs, "(HEAD -> main, tag: v1.0.0)");
    EXPECT_EQ(top.author, "Test Author");
    EXPECT_TRUE(top.date.has_value());
    EXPECT_TRUE(snapshot.graph.last().parents.isEmpty());
}

TEST(Snapshot, MergeConflictAndTagsInVersionOrder)
{
    TempRepo repo;
    repo.write("f.txt", "base\n").commit("base").checkoutNew("side").write("f.txt", "side\n").commit("side");
    repo.checkout("main").write("f.txt", "main\n").commit("main");
    for (const char *name : {"v1.2.0", "v1.10.0", "v1.9.0"})
        repo.tag(name);
    EXPECT_NE(repo.tryGit({"merge", "side"}).exitCode, 0);

    const RepositorySnapshot snapshot = load(repo.path());
    EXPECT_TRUE(snapshot.mergeInProgress);
    EXPECT_FALSE(snapshot.revertInProgress);
    EXPECT_TRUE(snapshot.hasConflicts());
    EXPECT_EQ(snapshot.changes, (QList<GitChange> {{"f.txt", "UU", std::nullopt}}));
    const QString tagObject = repo.git({"rev-parse", "--short", "refs/tags/v1.10.0"}).trimmed();
    EXPECT_EQ(snapshot.tags,
        (QList<GitTag> {{"v1.10.0", tagObject}, {"v1.9.0", repo.git({"rev-parse", "--short", "v1.9.0"}).trimmed()},
            {"v1.2.0", repo.git({"rev-parse", "--short", "v1.2.0"}).trimmed()}}));
    EXPECT_NE(tagObject, repo.git({"rev-parse", "--short", "HEAD"}).trimmed()); // the tag object, not the commit
}

TEST(Snapshot, UntrackedFilesInSubfoldersAreListedOneByOneFromAnySubfolder)
{
    TempRepo repo;
    repo.write("top.txt", "x").commit("base");
    repo.write("src/a/one.txt", "1").write("src/a/two.txt", "2").write("src/b/three.txt", "3");

    const RepositorySnapshot snapshot = load(repo.file("src/a"));
    EXPECT_EQ(snapshot.changes,
        (QList<GitChange> {{"src/a/one.txt", "??", std::nullopt}, {"src/a/two.txt", "??", std::nullopt},
            {"src/b/three.txt", "??", std::nullopt}}));
    EXPECT_EQ(snapshot.path, canonical(repo.path()));
    EXPECT_EQ(snapshot.name, QFileInfo(canonical(repo.path())).fileName());
}

TEST(Snapshot, LoadFailsWithAMessageOutsideAWorkTree)
{
    TempRepo repo;
    repo.write("a.txt", "x").commit("base");
    TempRepo plain(TempRepo::Kind::Empty);
    const QString missing = plain.path() + "/missing";

    EXPECT_EQ(loadFailure(missing), "Папка не найдена: " + missing);
    EXPECT_EQ(loadFailure(repo.file(".git/refs")), "Выбранная папка не находится внутри Git-репозитория.");
    EXPECT_TRUE(loadFailure(plain.path()).contains("not a git repository")) << loadFailure(plain.path()).toStdString();
}

TEST(Snapshot, BrokenIndexFailsTheLoadWithGitsMessage)
{
    TempRepo repo;
    repo.write("a.txt", "x").commit("base").write(".git/index", "not an index");
    const QString failure = loadFailure(repo.path());
    EXPECT_TRUE(failure.contains("index")) << failure.toStdString();
}

// Listings the repositories above cannot produce.
TEST(SnapshotParsers, StatusEntriesAndBranchHeader)
{
    struct Case {
        const char *name;
        QString output;
        QList<GitChange> changes;
        int ahead;
        int behind;
    };
    const QChar nul(0);
    const Case cases[] = {
        {"copy keeps its source", QString("## main") + nul + "C  copy.txt" + nul + "orig.txt" + nul,
            {{"copy.txt", "C ", QString("orig.txt")}}, 0, 0},
        {"malformed entries skipped", QString("## main") + nul + "M" + nul + "MMxa.txt" + nul + " M b.txt" + nul,
            {{"b.txt", " M", std::nullopt}}, 0, 0},
        {"only the first brackets count", QString("## main...o/main [behind 4] [ahead 9]") + nul, {}, 0, 4},
        {"too large a number is 0", QString("## main...o/main [ahead 99999999999, behind 1]") + nul, {}, 0, 1},
        {"empty output", QString(), {}, 0, 0},
    };
    for (const Case &c : cases) {
        const snapshot::StatusListing listing = snapshot::parseStatus(c.output);
        EXPECT_EQ(listing.changes, c.changes) << c.name;
        EXPECT_EQ(listing.ahead, c.ahead) << c.name;
        EXPECT_EQ(listing.behind, c.behind) << c.name;
    }
}

TEST(SnapshotParsers, GraphRowsNeedAFullLowerCaseHashAndSixFields)
{
    const QString a(40, QLatin1Char('a'));
    const QString b(40, QLatin1Char('b'));
    const QChar nul(0);
    const QString output = a.toUpper() + nul + nul + "s" + nul + "x" + nul + nul + "\n" // upper case
        + a + nul + b + nul + "s" + nul + "x" + nul + "\n" // five fields
        + a + nul + b + "\t " + b + nul + " s " + nul + " x " + nul + "bad" + nul + " (tag: v1) ";
    const QList<GitGraphRow> rows = snapshot::parseGraphRows(output);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0), (GitGraphRow {a, {b, b}, "s", "x", std::nullopt, "(tag: v1)"}));
}

TEST(GitChangeStatus, ConflictStagedAndUntracked)
{
    struct Case {
        const char *status;
        bool conflicted;
        bool staged;
        bool untracked;
    };
    const Case cases[] = {
        {"UU", true, false, false},
        {"AA", true, false, false},
        {"DD", true, false, false},
        {"DU", true, false, false},
        {"UD", true, false, false},
        {"AU", true, false, false},
        {"UA", true, false, false},
        {"AD", false, true, false},
        {"R ", false, true, false},
        {"AM", false, true, false},
        {" M", false, false, false},
        {"??", false, false, true},
        {"D ", false, true, false},
    };
    for (const Case &c : cases) {
        const GitChange change {"f", c.status, std::nullopt};
        EXPECT_EQ(change.conflicted(), c.conflicted) << c.status;
        EXPECT_EQ(change.staged(), c.staged) << c.status;
        EXPECT_EQ(change.untracked(), c.untracked) << c.status;
    }
}
