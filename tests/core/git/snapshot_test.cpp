#include "core/git/git_service.h"
#include "core/git/snapshot.h"
#include "support/await.h"
#include "support/qt_printers.h"
#include "support/temp_repo.h"

#include <QFileInfo>
#include <QTemporaryDir>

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

namespace {

// An empty commit on the current branch whose author and committer date is
// `seconds` after the epoch: what a machine with a wrong clock leaves.
void commitAt(TempRepo &repo, const QString &message, int seconds)
{
    const QString date = QStringLiteral("@%1 +0000").arg(seconds);
    const GitRun run = runGitWith({{"GIT_AUTHOR_DATE", date}, {"GIT_COMMITTER_DATE", date}}, repo.path(),
        {"commit", "-q", "--allow-empty", "-m", message});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
}

QStringList subjects(const QList<GitGraphRow> &rows)
{
    QStringList out;
    for (const GitGraphRow &row : rows)
        out << row.subject;
    return out;
}

QStringList subjects(const QList<GitCommit> &commits)
{
    QStringList out;
    for (const GitCommit &commit : commits)
        out << commit.subject;
    return out;
}

} // namespace

// The first stage answers everything but the history; the second brings
// the history, and the two together are what one load gives.
TEST(SnapshotStages, StateFirstThenHistoryMakeTheWholeSnapshot)
{
    TempRepo repo;
    repo.write("a.txt", "1").commit("base").write("a.txt", "2");
    auto service = makeService();
    snapshot::StateStage stage = await(service->loadSnapshotState(repo.path()));
    EXPECT_FALSE(stage.snapshot.historyLoaded);
    EXPECT_TRUE(stage.snapshot.commits.isEmpty());
    EXPECT_TRUE(stage.snapshot.graph.isEmpty());
    EXPECT_TRUE(stage.snapshot.hasHeadCommit());
    EXPECT_EQ(stage.snapshot.changes, (QList<GitChange> {{"a.txt", " M", std::nullopt}}));
    EXPECT_FALSE(stage.plan.commitGraph);

    const snapshot::SnapshotHistory history = await(service->loadSnapshotHistory(repo.path(), {}, stage.plan));
    snapshot::applyHistory(stage.snapshot, history);
    EXPECT_TRUE(stage.snapshot.historyLoaded);
    EXPECT_EQ(subjects(stage.snapshot.commits), QStringList {"base"});
    EXPECT_EQ(stage.snapshot.graph.size(), 1);

    repo.git({"commit-graph", "write", "--reachable"});
    EXPECT_TRUE(await(service->loadSnapshotState(repo.path())).plan.commitGraph);

    // An unborn branch has no commit to amend, whatever else the history holds.
    repo.git({"symbolic-ref", "HEAD", "refs/heads/fresh"});
    EXPECT_FALSE(await(service->loadSnapshotState(repo.path())).snapshot.hasHeadCommit());
}

// A merge, revert or cherry-pick under way is found by its file in the
// git folder of the worktree it belongs to: a linked worktree's operation
// is its own, and the main checkout shows none.
TEST(SnapshotStages, OperationsUnderWayBelongToTheirWorktree)
{
    struct Case {
        const char *name;
        QStringList start;
        bool merge, revert, cherryPick;
    };
    const Case cases[] = {
        {"merge", {"merge", "side"}, true, false, false},
        {"revert", {"revert", "--no-edit", "side"}, false, true, false},
        {"cherry-pick", {"cherry-pick", "side"}, false, false, true},
    };
    for (const Case &c : cases) {
        TempRepo repo;
        repo.write("f.txt", "base\n").commit("base").checkoutNew("side").write("f.txt", "side\n").commit("side");
        repo.checkout("main");
        QTemporaryDir holder;
        const QString linked = holder.filePath("linked");
        repo.git({"worktree", "add", "-q", "-b", "other", linked, "main"});
        GitRun prepare = runGit(linked, {"rm", "-q", "f.txt"});
        ASSERT_EQ(prepare.exitCode, 0) << c.name;
        runGit(linked, {"commit", "-q", "-m", "drop f"});
        EXPECT_NE(runGit(linked, c.start).exitCode, 0) << c.name << " should stop on a conflict";

        const RepositorySnapshot inLinked = load(linked);
        EXPECT_EQ(inLinked.mergeInProgress, c.merge) << c.name;
        EXPECT_EQ(inLinked.revertInProgress, c.revert) << c.name;
        EXPECT_EQ(inLinked.cherryPickInProgress, c.cherryPick) << c.name;
        EXPECT_FALSE(load(repo.path()).operationInProgress()) << c.name;
    }
}

// Without a commit-graph the graph takes git's date order, which stops
// after the commits it shows; a clock that was wrong then puts a parent
// before one of its children, and the rows are put back in order.
TEST(SnapshotStages, GraphWithAWrongClockStillListsChildrenFirst)
{
    TempRepo repo;
    commitAt(repo, "root", 1000);
    repo.git({"branch", "late"});
    // "fork" is committed with a clock far ahead of its children.
    commitAt(repo, "fork", 9000);
    repo.git({"branch", "second"});
    commitAt(repo, "first child", 3000);
    repo.checkout("second");
    commitAt(repo, "second child", 2000);
    repo.checkout("main");
    GitRun merge = runGitWith({{"GIT_AUTHOR_DATE", "@4000 +0000"}, {"GIT_COMMITTER_DATE", "@4000 +0000"}}, repo.path(),
        {"merge", "-q", "--no-ff", "--no-edit", "second"});
    ASSERT_EQ(merge.exitCode, 0) << merge.err.toStdString();

    // git itself lists "fork" before "second child" in this order.
    const QStringList plain = repo.git({"log", "--all", "--format=%s"}).split('\n', Qt::SkipEmptyParts);
    ASSERT_LT(plain.indexOf("fork"), plain.indexOf("second child"));

    for (const bool withCommitGraph : {false, true}) {
        if (withCommitGraph)
            repo.git({"commit-graph", "write", "--reachable"});
        const RepositorySnapshot snapshot = load(repo.path());
        const QList<GitGraphRow> &rows = snapshot.graph;
        ASSERT_EQ(rows.size(), 5) << withCommitGraph;
        EXPECT_EQ(rows.first().hash, repo.head()) << withCommitGraph;
        for (qsizetype i = 0; i < rows.size(); ++i)
            for (qsizetype j = i + 1; j < rows.size(); ++j)
                EXPECT_FALSE(rows.at(j).parents.contains(rows.at(i).hash))
                    << subjects(rows).join(", ").toStdString() << " with commit-graph " << withCommitGraph;
        EXPECT_EQ(subjects(snapshot.commits).size(), 5);
        EXPECT_EQ(subjects(snapshot.commits).last(), "root");
    }
}

// The recent commits come from the graph's walk: only what a branch, tag
// or HEAD reaches counts, and when rewritten history crowds the window a
// walk of their own still finds them.
TEST(SnapshotStages, RecentCommitsSkipWhatOnlyTheReflogReaches)
{
    TempRepo repo;
    commitAt(repo, "c1", 1000);
    commitAt(repo, "c2", 2000);
    commitAt(repo, "c3", 3000);
    const QString kept = repo.head();
    commitAt(repo, "dropped", 4000);
    repo.git({"reset", "-q", "--hard", kept});

    const RepositorySnapshot few = load(repo.path());
    EXPECT_EQ(subjects(few.commits), (QStringList {"c3", "c2", "c1"}));
    EXPECT_EQ(subjects(few.graph).first(), "dropped");

    // More abandoned commits than the graph shows, all newer than the branch.
    for (int i = 0; i < static_cast<int>(snapshot::kGraphLimit) + 5; ++i)
        commitAt(repo, QStringLiteral("gone %1").arg(i), 5000 + i);
    repo.git({"reset", "-q", "--hard", kept});
    const RepositorySnapshot crowded = load(repo.path());
    EXPECT_EQ(subjects(crowded.commits), (QStringList {"c3", "c2", "c1"}));
    EXPECT_EQ(crowded.graph.size(), snapshot::kGraphLimit);
}

TEST(SnapshotParsers, ChildrenFirstMovesOnlyWhatComesTooEarly)
{
    const auto row = [](const char *hash, QStringList parents) {
        return GitGraphRow {QString(40, QLatin1Char(hash[0])), parents, hash, {}, std::nullopt, {}};
    };
    const auto h = [](char c) { return QString(40, QLatin1Char(c)); };
    struct Case {
        const char *name;
        QList<GitGraphRow> rows;
        QStringList expected;
    };
    const Case cases[] = {
        {"in order", {row("c", {h('b')}), row("b", {h('a')}), row("a", {})}, {"c", "b", "a"}},
        {"parent first", {row("a", {}), row("b", {h('a')})}, {"b", "a"}},
        {"merge parent before the other child",
            {row("m", {h('x'), h('y')}), row("x", {h('a')}), row("a", {}), row("y", {h('a')})}, {"m", "x", "y", "a"}},
        {"parent outside the window", {row("b", {h('z')}), row("a", {})}, {"b", "a"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(subjects(snapshot::childrenFirst(c.rows)), c.expected) << c.name;
}
