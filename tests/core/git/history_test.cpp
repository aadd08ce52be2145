/*
 * Tests history loading, commit lookup and details, changed-file listing and patches, name-status
 * parsing, path collision checks, and the guarded revert, rollback and cherry-pick operations of
 * the git service. Each test builds a throwaway repository with TempRepo, creates a service with
 * makeService or takes its shared runner for the free functions in history, and blocks on each
 * result with await. Refusals are checked by exit code 1, the message in stdErr, and HEAD staying
 * put; the helpers at the top write linear, merged and conflicted histories.
 */
#include "core/git/git_service.h"
#include "core/git/history.h"
#include "core/localization/localization.h"
#include "support/await.h"
#include "support/temp_repo.h"

#include <gtest/gtest.h>

#include <functional>

using namespace corvane;
using namespace corvane::test;

namespace {

// Expected refusal messages are the source text of a localization key, so tests name the key
// rather than hard-code a translation.
QString text(const char *key)
{
    return sourceText(QString::fromLatin1(key));
}

// `count` empty commits "c1".."c<count>" on main, written in one go.
void writeLinearHistory(TempRepo &repo, int count)
{
    // Feeds one fast-import stream instead of running commit count times; each commit in the
    // stream names refs/heads/main and has no file commands, so every commit is empty.
    QByteArray stream;
    for (int i = 1; i <= count; ++i) {
        const QByteArray message = "c" + QByteArray::number(i);
        // Author and committer times are seconds since the epoch, 1700000000 plus the commit
        // number, so c501 is dated 1700000501, as the clamping test checks.
        const QByteArray when = QByteArray::number(1700000000 + i) + " +0000\n";
        stream += "commit refs/heads/main\n";
        stream += "author Test Author <author@example.com> " + when;
        stream += "committer Test Author <author@example.com> " + when;
        // The data command takes the message's exact byte length: "c12" gives "data 3".
        stream += "data " + QByteArray::number(message.size()) + "\n" + message + "\n";
    }
    const GitRun run = repo.tryGit({QStringLiteral("fast-import"), QStringLiteral("--quiet")}, stream);
    // An ASSERT in a void helper only returns from the helper; the calling test goes on with
    // whatever history was written.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
}

// base -> main edits m.txt, feature edits f.txt -> merged with --no-ff.
void writeMerge(TempRepo &repo)
{
    repo.write("a.txt", "a\n").commit("base");
    repo.checkoutNew("feature").write("f.txt", "f\n").commit("feature work");
    repo.checkout("main").write("m.txt", "m\n").commit("main work");
    // --no-ff forces a merge commit whose first parent is "main work" and second "feature work";
    // from the merge, HEAD~1 is main work and HEAD~2 is base.
    repo.git({QStringLiteral("merge"), QStringLiteral("--no-ff"), QStringLiteral("-m"), QStringLiteral("merge"),
        QStringLiteral("feature")});
}

// Leaves a conflicted merge of `feature` into main (MERGE_HEAD present).
void writeUnfinishedMerge(TempRepo &repo)
{
    repo.write("a.txt", "base\n").commit("base");
    repo.checkoutNew("feature").write("a.txt", "feature\n").commit("feature");
    repo.checkout("main").write("a.txt", "main\n").commit("main");
    // Both branches rewrote a.txt's only line, so the merge stops with a conflict; the non-zero
    // exit is expected and the half-done merge is left in place.
    EXPECT_NE(repo.tryGit({QStringLiteral("merge"), QStringLiteral("feature")}).exitCode, 0);
}

// Renders each file as "status path", leaving out oldPath, for compact comparisons.
QStringList paths(const QList<GitCommitFile> &files)
{
    QStringList result;
    for (const GitCommitFile &file : files)
        result << file.status + QLatin1Char(' ') + file.path;
    return result;
}

} // namespace

TEST(LoadHistory, ClampsLimitAndSkip)
{
    TempRepo repo;
    writeLinearHistory(repo, 501);
    auto service = makeService();

    struct Case {
        qint64 limit;
        qint64 skip;
        qsizetype count;
        const char *firstSubject;
    };
    // With 501 commits: limit 0 is raised to 1, limit 10000 is cut to 500, a skip of -5 acts as 0,
    // and limit 500 with skip 499 leaves only c2 and c1, so skip is not held to the first 500.
    const Case cases[] = {
        {0, 0, 1, "c501"}, // at least one commit
        {10000, 0, 500, "c501"}, // at most 500
        {3, -5, 3, "c501"}, // a negative skip starts at HEAD
        {500, 499, 2, "c2"}, // paging goes on past the first page
    };
    for (const Case &c : cases) {
        const QList<GitCommit> page = await(service->loadHistory(repo.path(), c.limit, c.skip));
        // ASSERT rather than EXPECT, because the next line reads page.first(), which needs a
        // non-empty page.
        ASSERT_EQ(page.size(), c.count) << c.limit << " " << c.skip;
        EXPECT_EQ(page.first().subject, QString::fromLatin1(c.firstSubject));
    }

    const GitCommit newest = await(service->loadHistory(repo.path(), 1, 0)).first();
    EXPECT_EQ(newest.hash, repo.head());
    EXPECT_EQ(newest.author, QStringLiteral("Test Author"));
    ASSERT_TRUE(newest.date.has_value());
    EXPECT_EQ(newest.date->toSecsSinceEpoch(), 1700000501);
}

TEST(LoadHistory, RaisesWithoutCommits)
{
    TempRepo repo;
    auto service = makeService();
    // A repository with no commit raises GitError instead of returning an empty list.
    EXPECT_THROW(await(service->loadHistory(repo.path(), 10, 0)), GitError);
}

TEST(CommitHash, AcceptsOnlyHexadecimalNamesOfCommits)
{
    TempRepo repo;
    repo.write("a.txt", "a").commit("first");
    const QString head = repo.head();
    auto runner = makeService()->sharedRunner();

    // Rejected: three hex digits, ref names, an option-like string, a hash with 25 extra digits,
    // and a prefix with a trailing newline; each one gets the invalidCommit message.
    for (const QString &rejected : {head.left(3), QStringLiteral("HEAD"), QStringLiteral("main"),
             QStringLiteral("-abcd"), head + QStringLiteral("0").repeated(25), head.left(8) + QStringLiteral("\n")}) {
        try {
            await(history::commitHash(runner, repo.path(), rejected));
            ADD_FAILURE() << "accepted " << rejected.toStdString();
        } catch (const GitError &error) {
            EXPECT_EQ(error.message(), text("invalidCommit")) << rejected.toStdString();
        }
    }
    // Four hex digits are enough, and upper case is accepted and resolved to the full hash.
    EXPECT_EQ(await(history::commitHash(runner, repo.path(), head.left(4).toUpper())), head);
    EXPECT_EQ(await(history::commitHash(runner, repo.path(), head.toUpper())), head);

    // Well-formed but naming no commit (a tree): git's own refusal.
    const QString tree = repo.rev(QStringLiteral("HEAD^{tree}"));
    // A tree hash passes the format check, so the refusal comes from git itself: a non-empty
    // message other than invalidCommit.
    try {
        await(history::commitHash(runner, repo.path(), tree));
        ADD_FAILURE() << "accepted a tree";
    } catch (const GitError &error) {
        EXPECT_NE(error.message(), text("invalidCommit"));
        EXPECT_FALSE(error.message().isEmpty());
    }
}

TEST(CommitDetails, ReadsParentsSubjectAuthorAndDate)
{
    TempRepo repo;
    writeMerge(repo);
    // The extra commit has a body, so the subject must stop at the first line.
    repo.write("b.txt", "b").add("b.txt");
    repo.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
        QStringLiteral("Subject line\n\nBody text\n")});
    auto service = makeService();

    const GitCommitDetails last = await(service->commitDetails(repo.path(), repo.head()));
    EXPECT_EQ(last.commit.hash, repo.head());
    EXPECT_EQ(last.commit.subject, QStringLiteral("Subject line"));
    EXPECT_EQ(last.commit.author, QStringLiteral("Test Author"));
    ASSERT_TRUE(last.commit.date.has_value());
    EXPECT_EQ(last.parents, QStringList {repo.rev(QStringLiteral("HEAD~1"))});

    // The merge is now HEAD~1; its parents come back in git's order, first parent then second.
    const GitCommitDetails merge = await(service->commitDetails(repo.path(), repo.rev(QStringLiteral("HEAD~1"))));
    EXPECT_EQ(
        merge.parents, (QStringList {repo.rev(QStringLiteral("HEAD~1^1")), repo.rev(QStringLiteral("HEAD~1^2"))}));

    // main~3 walks first parents back to base, the root, which has no parents.
    const GitCommitDetails root = await(service->commitDetails(repo.path(), repo.rev(QStringLiteral("main~3"))));
    EXPECT_TRUE(root.parents.isEmpty());
    EXPECT_EQ(root.commit.subject, QStringLiteral("base"));
}

TEST(CommitFiles, RootCommitListsEveryFileAsAdded)
{
    TempRepo repo;
    repo.write("a.txt", "a").write("dir/b.txt", "b").commit("root");
    auto service = makeService();
    const GitCommitDetails root = await(service->commitDetails(repo.path(), repo.head()));

    // The root has no parent, yet index 0 is accepted and every file is listed as added.
    EXPECT_EQ(paths(await(service->commitFiles(repo.path(), root, 0))),
        (QStringList {QStringLiteral("A a.txt"), QStringLiteral("A dir/b.txt")}));
    const GitPatch patch = await(service->commitFileDiff(repo.path(), root, GitCommitFile {"dir/b.txt", "A", {}}, 0));
    EXPECT_TRUE(patch.text.contains(QStringLiteral("+++ b/dir/b.txt"))) << patch.text.toStdString();
    // The patch holds only the chosen file: a.txt never appears in it.
    EXPECT_FALSE(patch.text.contains(QStringLiteral("a.txt")));
    EXPECT_FALSE(patch.truncated);
}

TEST(CommitFiles, MergeComparesWithTheChosenParent)
{
    TempRepo repo;
    writeMerge(repo);
    auto service = makeService();
    const GitCommitDetails merge = await(service->commitDetails(repo.path(), repo.head()));

    // Parent 0 is main work, so only the feature's f.txt is new; parent 1 is feature work, so only
    // main's m.txt is.
    EXPECT_EQ(paths(await(service->commitFiles(repo.path(), merge, 0))), QStringList {QStringLiteral("A f.txt")});
    EXPECT_EQ(paths(await(service->commitFiles(repo.path(), merge, 1))), QStringList {QStringLiteral("A m.txt")});
}

TEST(CommitFiles, ParentIndexOutsideTheParentsIsRejected)
{
    TempRepo repo;
    writeMerge(repo);
    auto service = makeService();
    const GitCommitDetails merge = await(service->commitDetails(repo.path(), repo.head()));
    const GitCommitDetails root = await(service->commitDetails(repo.path(), repo.rev(QStringLiteral("main~2"))));
    ASSERT_TRUE(root.parents.isEmpty());

    // The root accepts only index 0 and a two-parent merge only 0 and 1, so 1, 2 and -1 here throw
    // GitArgumentError from both commitFiles and commitFileDiff.
    const std::pair<const GitCommitDetails *, int> cases[] = {{&root, 1}, {&root, -1}, {&merge, 2}, {&merge, -1}};
    for (const auto &[details, index] : cases) {
        try {
            await(service->commitFiles(repo.path(), *details, index));
            ADD_FAILURE() << "accepted parent " << index;
        } catch (const GitArgumentError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Invalid parent"));
        }
        EXPECT_THROW(await(service->commitFileDiff(repo.path(), *details, GitCommitFile {"a.txt", "A", {}}, index)),
            GitArgumentError);
    }
}

TEST(CommitFiles, RenameCarriesTheOldPath)
{
    TempRepo repo;
    // Several unchanged lines let git see the move as a full rename, reported R100 with the old
    // path; the spaces in both names must survive parsing.
    repo.write("old name.txt", "same content\nover several\nlines\n").commit("add");
    repo.git({QStringLiteral("mv"), QStringLiteral("old name.txt"), QStringLiteral("new name.txt")});
    repo.commitStaged("rename");
    auto service = makeService();
    const GitCommitDetails details = await(service->commitDetails(repo.path(), repo.head()));

    const QList<GitCommitFile> files = await(service->commitFiles(repo.path(), details, 0));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0], (GitCommitFile {"new name.txt", "R100", QStringLiteral("old name.txt")}));

    const GitPatch patch = await(service->commitFileDiff(repo.path(), details, files[0], 0));
    EXPECT_TRUE(patch.text.contains(QStringLiteral("rename from old name.txt"))) << patch.text.toStdString();
}

TEST(CommitFileDiff, CutsPatchesAbove512KiB)
{
    TempRepo repo;
    repo.write("small.txt", "one\n").commit("first");
    // big.txt is 30000 lines of 23 bytes, 690000 bytes, so its added patch passes 512 KiB;
    // small.txt changes in the same commit to show the cut applies per file.
    repo.write("big.txt", QByteArray("a line of the big file\n").repeated(30000)).write("small.txt", "two\n");
    repo.commit("second");
    auto service = makeService();
    const GitCommitDetails details = await(service->commitDetails(repo.path(), repo.head()));

    const GitPatch big = await(service->commitFileDiff(repo.path(), details, GitCommitFile {"big.txt", "A", {}}, 0));
    EXPECT_TRUE(big.truncated);
    // The cap counts the UTF-8 bytes of the text, and the cut lands exactly on it.
    EXPECT_EQ(big.text.toUtf8().size(), kPatchOutputCap);

    const GitPatch small
        = await(service->commitFileDiff(repo.path(), details, GitCommitFile {"small.txt", "M", {}}, 0));
    EXPECT_FALSE(small.truncated);
    EXPECT_TRUE(small.text.contains(QStringLiteral("-one\n+two\n"))) << small.text.toStdString();
}

TEST(ParseNameStatus, WalksStatusAndPathFields)
{
    struct Case {
        const char *name;
        QString output;
        QList<GitCommitFile> expected;
    };
    // Fields are separated by NUL: a status, then one path, or two for R and C statuses, old path
    // first.
    const QChar nul(0);
    // A rename missing its new path, or a status with no path, is dropped at the end while earlier
    // entries stay; empty output gives no files.
    const Case cases[] = {
        {"plain", QStringLiteral("M%1a%1D%1b%1").arg(nul), {{"a", "M", {}}, {"b", "D", {}}}},
        {"copy then plain", QStringLiteral("C75%1src%1dst%1A%1n%1").arg(nul),
            {{"dst", "C75", QStringLiteral("src")}, {"n", "A", {}}}},
        {"rename without its new path", QStringLiteral("A%1x%1R90%1old").arg(nul), {{"x", "A", {}}}},
        {"dangling status", QStringLiteral("M%1a%1D").arg(nul), {{"a", "M", {}}}},
        {"empty", QString(), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(history::parseNameStatus(c.output), c.expected) << c.name;
}

TEST(PathsCollide, SamePathOrOneInsideTheOther)
{
    struct Case {
        const char *ignored;
        const char *path;
        bool ignoreCase;
        bool collide;
    };
    // Paths collide when equal or when one is the other plus "/" and more, so "build-old" and
    // "buildx/a" miss "build"; case folds only with ignoreCase, and an empty ignored path collides
    // with nothing.
    const Case cases[] = {
        {"a.txt", "a.txt", false, true},
        {"build", "build/out.o", false, true}, // ignored file where a folder must go
        {"build/out.o", "build", false, true}, // ignored folder content where a file must go
        {"build-old", "build", false, false}, // a shared prefix is not a folder
        {"build", "buildx/a", false, false},
        {"Secret.txt", "secret.txt", false, false},
        {"Secret.txt", "secret.txt", true, true},
        {"DIR/x", "dir", true, true},
        {"", "a", false, false},
    };
    for (const Case &c : cases) {
        const QString ignored = QString::fromUtf8(c.ignored);
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(history::pathsCollide(ignored, path, c.ignoreCase), c.collide) << c.ignored << " / " << c.path;
        // firstCollision over one-element lists must agree with pathsCollide in every case.
        EXPECT_EQ(history::firstCollision({ignored}, {path}, c.ignoreCase).has_value(), c.collide)
            << c.ignored << " / " << c.path;
    }
    // Whole lists: the first colliding ignored path in listing order.
    const QStringList ignored {QStringLiteral("keep.log"), QStringLiteral("build/out.o"), QStringLiteral("src")};
    const QStringList tracked {QStringLiteral("src/main.c"), QStringLiteral("build")};
    // The result follows the ignored list: src/main.c comes first among tracked paths, yet
    // build/out.o wins because it precedes src.
    EXPECT_EQ(history::firstCollision(ignored, tracked, false), QStringLiteral("build/out.o"));
    EXPECT_EQ(history::firstCollision(ignored, {QStringLiteral("docs/a.md")}, false), std::nullopt);
    // Names that sort around "lib/" ('-' and '.' before '/', '0' after it)
    // are no folder of "lib"; a deep ignored path meets a shallow file.
    const QStringList neighbours {QStringLiteral("lib-old/x"), QStringLiteral("lib.c"), QStringLiteral("lib0"),
        QStringLiteral("libx/y"), QStringLiteral("LIB")};
    EXPECT_EQ(history::firstCollision({QStringLiteral("lib")}, neighbours, false), std::nullopt);
    EXPECT_EQ(
        history::firstCollision({QStringLiteral("lib")}, neighbours + QStringList {QStringLiteral("lib/z/w")}, false),
        QStringLiteral("lib"));
    // With ignoreCase, "LIB" among the neighbours matches "lib".
    EXPECT_EQ(history::firstCollision({QStringLiteral("lib")}, neighbours, true), QStringLiteral("lib"));
    // Depth does not matter: the tracked file a/b is a folder prefix of the ignored a/b/c/d/e.o.
    EXPECT_EQ(
        history::firstCollision({QStringLiteral("a/b/c/d/e.o")}, {QStringLiteral("x"), QStringLiteral("a/b")}, false),
        QStringLiteral("a/b/c/d/e.o"));
}

TEST(OperationGuard, RefusesWhileAnotherOperationIsUnderWay)
{
    // Each setup leaves the repository stopped in a conflicted operation: a cherry-pick, a rebase,
    // or a merge of the same clashing a.txt edits.
    const auto cherryPick = [](TempRepo &repo) {
        repo.write("a.txt", "base\n").commit("base");
        repo.checkoutNew("feature").write("a.txt", "feature\n").commit("feature");
        repo.checkout("main").write("a.txt", "main\n").commit("main");
        EXPECT_NE(repo.tryGit({QStringLiteral("cherry-pick"), QStringLiteral("feature")}).exitCode, 0);
    };
    const auto rebase = [](TempRepo &repo) {
        repo.write("a.txt", "base\n").commit("base");
        repo.checkoutNew("feature").write("a.txt", "feature\n").commit("feature");
        repo.checkout("main").write("a.txt", "main\n").commit("main");
        EXPECT_NE(repo.tryGit({QStringLiteral("rebase"), QStringLiteral("feature")}).exitCode, 0);
    };
    const std::pair<const char *, std::function<void(TempRepo &)>> cases[] = {
        {"merge", writeUnfinishedMerge},
        {"cherry-pick", cherryPick},
        {"rebase", rebase},
    };
    for (const auto &[name, setUp] : cases) {
        TempRepo repo;
        setUp(repo);
        const std::optional<GitResult> refusal
            = await(history::operationGuard(makeService()->sharedRunner(), repo.path(), false));
        ASSERT_TRUE(refusal.has_value()) << name;
        // A refusal is a GitResult with exit code 1 and the finishGitOperationFirst text.
        EXPECT_EQ(refusal->exitCode, 1) << name;
        EXPECT_EQ(refusal->stdErr, text("finishGitOperationFirst")) << name;
    }
}

TEST(RevertCommit, RefusesUnsuitableMainlines)
{
    TempRepo repo;
    writeMerge(repo);
    auto service = makeService();
    const QString merge = repo.head();
    const QString ordinary = repo.rev(QStringLiteral("HEAD^1"));

    struct Case {
        QString commit;
        std::optional<int> mainline;
        const char *key;
    };
    // A merge needs mainline 1 or 2, so none, 3 and 0 each ask to choose a parent; an ordinary
    // commit given a mainline is refused as invalidCommit.
    const Case cases[] = {
        {merge, std::nullopt, "chooseMergeParent"},
        {merge, 3, "chooseMergeParent"},
        {merge, 0, "chooseMergeParent"},
        {ordinary, 1, "invalidCommit"},
    };
    for (const Case &c : cases) {
        const GitResult result = await(service->revertCommit(repo.path(), c.commit, c.mainline));
        EXPECT_EQ(result.exitCode, 1) << c.key;
        EXPECT_EQ(result.stdErr, text(c.key)) << c.mainline.value_or(-1);
    }
    // No refusal moved HEAD.
    EXPECT_EQ(repo.head(), merge);
}

TEST(RevertCommit, RefusesUnsafeStates)
{
    struct Case {
        const char *name;
        std::function<void(TempRepo &)> setUp;
        const char *key;
    };
    const Case cases[] = {
        {"unfinished merge", writeUnfinishedMerge, "finishGitOperationFirst"},
        {"untracked file",
            [](TempRepo &repo) { repo.write("a.txt", "a").commit("first").write("new.txt", "untracked"); },
            "cleanWorkingTreeRequired"},
        {"detached HEAD",
            [](TempRepo &repo) {
                repo.write("a.txt", "a").commit("first");
                repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("--detach")});
            },
            "revertNeedsBranch"},
        // Reverting the removal would bring back a file the user now keeps
        // locally as ignored.
        {"ignored file at risk",
            [](TempRepo &repo) {
                repo.write("a.txt", "a").write("config.local", "tracked").commit("first");
                // The ignore rule arrives in the same commit that removes config.local, so the
                // file written after it is ignored rather than untracked.
                repo.remove("config.local").write(".gitignore", "config.local\n").commit("stop tracking");
                repo.write("config.local", "my local settings");
            },
            "ignoredFilesWouldBeOverwritten"},
    };
    for (const Case &c : cases) {
        TempRepo repo;
        c.setUp(repo);
        const QString head = repo.head();
        // Each case asks to revert HEAD with no mainline.
        const GitResult result = await(makeService()->revertCommit(repo.path(), head, std::nullopt));
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_EQ(result.stdErr, text(c.key)) << c.name;
        EXPECT_EQ(repo.head(), head) << c.name;
    }
}

TEST(RevertCommit, RevertsOrdinaryAndMergeCommits)
{
    TempRepo repo;
    writeMerge(repo);
    repo.write("a.txt", "changed\n").commit("change a");
    auto service = makeService();

    // HEAD is "change a", so reverting it brings a.txt back to the merge's content.
    const GitResult ordinary = await(service->revertCommit(repo.path(), repo.head(), std::nullopt));
    ASSERT_EQ(ordinary.exitCode, 0) << ordinary.message().toStdString();
    EXPECT_EQ(repo.read("a.txt"), "a\n");

    // After the first revert HEAD~2 is the merge; mainline 1 keeps main's side, so the feature's
    // f.txt goes while m.txt stays, and git's default subject names the reverted commit.
    const GitResult merge = await(service->revertCommit(repo.path(), repo.rev(QStringLiteral("HEAD~2")), 1));
    ASSERT_EQ(merge.exitCode, 0) << merge.message().toStdString();
    EXPECT_FALSE(repo.exists("f.txt")); // the feature side is undone
    EXPECT_TRUE(repo.exists("m.txt"));
    EXPECT_EQ(repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")}).trimmed(),
        QStringLiteral("Revert \"merge\""));
}

TEST(RollbackToCommit, RefusesWhenWorkCouldBeLost)
{
    // Untracked and modified files share this one message; these messages are compared as literal
    // text rather than by localization key.
    const QString dirty = QStringLiteral("Сначала сохраните или уберите незакоммиченные изменения.");
    struct Case {
        const char *name;
        std::function<QString(TempRepo &)> setUp; // returns the target
        QString message;
    };
    const Case cases[] = {
        {"untracked file",
            [](TempRepo &repo) {
                repo.write("a.txt", "1").commit("first").write("a.txt", "2").commit("second");
                repo.write("note.txt", "untracked");
                return repo.rev(QStringLiteral("HEAD~1"));
            },
            dirty},
        {"modified file",
            [](TempRepo &repo) {
                repo.write("a.txt", "1").commit("first").write("a.txt", "2").commit("second").write("a.txt", "3");
                return repo.rev(QStringLiteral("HEAD~1"));
            },
            dirty},
        {"detached HEAD",
            [](TempRepo &repo) {
                repo.write("a.txt", "1").commit("first").write("a.txt", "2").commit("second");
                repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("--detach")});
                return repo.rev(QStringLiteral("HEAD~1"));
            },
            QStringLiteral("Откат доступен только на локальной ветке, не в detached HEAD.")},
        {"commit of another branch",
            [](TempRepo &repo) {
                // The other branch's commit is not an ancestor of main, so rolling back to it is
                // refused.
                repo.write("a.txt", "1").commit("first").checkoutNew("other").write("o.txt", "o").commit("other");
                const QString other = repo.head();
                repo.checkout("main");
                return other;
            },
            QStringLiteral("Выбранный коммит не входит в историю текущей ветки. Откат отменён.")},
        {"option-like reference",
            [](TempRepo &repo) {
                repo.write("a.txt", "1").commit("first");
                // An option-like name is the target, and it must be reported as not found.
                return QStringLiteral("--all");
            },
            QStringLiteral("Выбранный коммит не найден.")},
    };
    for (const Case &c : cases) {
        TempRepo repo;
        const QString target = c.setUp(repo);
        const QString head = repo.head();
        const GitResult result = await(makeService()->rollbackToCommit(repo.path(), target));
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_EQ(result.stdErr, c.message) << c.name;
        // HEAD stays where it was in every refused case.
        EXPECT_EQ(repo.head(), head) << c.name;
    }
}

TEST(RollbackToCommit, RefusesWhenTheTargetWouldOverwriteAnIgnoredFile)
{
    const QString prefix = QStringLiteral("Откат отменён: локальный игнорируемый файл может быть перезаписан: ");
    struct Case {
        const char *name;
        const char *trackedInTarget;
        const char *ignoreRule;
        const char *localIgnored;
        bool ignoreCase;
        std::optional<QString> refusedPath; // nothing: the rollback goes ahead
    };
    // Cases cover equal paths, case folding only when core.ignorecase is true, and both folder
    // directions: the target tracks a file inside an ignored folder, or a file where an ignored
    // folder now holds content.
    const Case cases[] = {
        {"same path", "config.local", "config.local\n", "config.local", false, QStringLiteral("config.local")},
        {"other case, case-insensitive", "Secret.txt", "secret.txt\n", "secret.txt", true,
            QStringLiteral("secret.txt")},
        {"other case, case-sensitive", "Secret.txt", "secret.txt\n", "secret.txt", false, std::nullopt},
        {"ignored folder holding a tracked path", "out/gen.txt", "out/\n", "out/gen.txt", false,
            QStringLiteral("out/gen.txt")},
        {"ignored folder where a file is tracked", "cache", "cache/\n", "cache/data.bin", false,
            QStringLiteral("cache/data.bin")},
    };
    for (const Case &c : cases) {
        TempRepo repo;
        if (c.ignoreCase)
            repo.git({QStringLiteral("config"), QStringLiteral("core.ignorecase"), QStringLiteral("true")});
        // The target commit tracks the path; the next commit removes it and adds the ignore rule,
        // so the local file written afterwards is ignored and rolling back would restore the
        // tracked one over it.
        repo.write("a.txt", "1").write(QString::fromUtf8(c.trackedInTarget), "tracked").commit("target");
        const QString target = repo.head();
        repo.remove(QString::fromUtf8(c.trackedInTarget)).write(".gitignore", c.ignoreRule).commit("ignore");
        repo.write(QString::fromUtf8(c.localIgnored), "local only");

        const GitResult result = await(makeService()->rollbackToCommit(repo.path(), target));
        if (c.refusedPath) {
            EXPECT_EQ(result.exitCode, 1) << c.name;
            EXPECT_EQ(result.stdErr, prefix + *c.refusedPath) << c.name;
            // On refusal HEAD stays on the ignore commit.
            EXPECT_NE(repo.head(), target) << c.name;
        } else {
            EXPECT_EQ(result.exitCode, 0) << c.name << ": " << result.message().toStdString();
            EXPECT_EQ(repo.head(), target) << c.name;
        }
        // Whether refused or not, the local ignored file keeps its content.
        EXPECT_EQ(repo.read(QString::fromUtf8(c.localIgnored)), "local only") << c.name;
    }
}

TEST(RollbackToCommit, MovesTheBranchBackKeepingTheTree)
{
    TempRepo repo;
    repo.write("a.txt", "1").commit("first");
    const QString first = repo.head();
    repo.write("a.txt", "2").write("b.txt", "b").commit("second");

    // A seven-character abbreviation is accepted as the target.
    const GitResult result = await(makeService()->rollbackToCommit(repo.path(), first.left(7)));
    ASSERT_EQ(result.exitCode, 0) << result.message().toStdString();
    EXPECT_EQ(repo.head(), first);
    // The branch itself moves: still on main rather than detached, and the working tree matches
    // first, so b.txt is gone.
    EXPECT_EQ(repo.git({QStringLiteral("branch"), QStringLiteral("--show-current")}).trimmed(), QStringLiteral("main"));
    EXPECT_EQ(repo.read("a.txt"), "1");
    EXPECT_FALSE(repo.exists("b.txt"));
}

TEST(CherryPickCommit, CarriesCommitsAndRefusesWhatCannotBePicked)
{
    TempRepo repo;
    writeMerge(repo);
    // fix is a new feature commit made after the merge, so main does not have it.
    repo.checkout("feature").write("g.txt", "g\n").commit("fix on feature");
    const QString fix = repo.head();
    repo.checkout("main");
    const QString mergeCommit = repo.head();
    auto service = makeService();

    struct Refusal {
        const char *name;
        QString commit;
        std::optional<int> mainline;
        const char *key;
    };
    // HEAD~1 of main is main work, already in main's history; a mainline on the ordinary fix is
    // invalidCommit.
    const Refusal refusals[] = {
        // Already part of main: git would only stop with an empty pick.
        {"own history", repo.rev(QStringLiteral("HEAD~1")), std::nullopt, "cherryPickAlreadyOnBranch"},
        {"mainline for an ordinary commit", fix, 1, "invalidCommit"},
    };
    for (const Refusal &c : refusals) {
        const GitResult result = await(service->cherryPickCommit(repo.path(), c.commit, c.mainline));
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_EQ(result.stdErr, text(c.key)) << c.name;
        EXPECT_EQ(repo.head(), mergeCommit) << c.name;
    }

    // An untracked file alone is enough for cleanWorkingTreeRequired; it is removed before the
    // real pick.
    repo.write("scratch.txt", "not committed\n");
    const GitResult dirty = await(service->cherryPickCommit(repo.path(), fix, std::nullopt));
    EXPECT_EQ(dirty.stdErr, text("cleanWorkingTreeRequired"));
    repo.remove("scratch.txt");

    const GitResult picked = await(service->cherryPickCommit(repo.path(), fix, std::nullopt));
    ASSERT_EQ(picked.exitCode, 0) << picked.message().toStdString();
    EXPECT_EQ(repo.read("g.txt"), "g\n");
    // The pick lands directly on the merge commit and keeps the picked commit's subject.
    EXPECT_EQ(repo.rev(QStringLiteral("HEAD~1")), mergeCommit);
    EXPECT_EQ(repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")}).trimmed(),
        QStringLiteral("fix on feature"));
}

TEST(CherryPickCommit, ConflictWaitsForContinueOrAbortWithoutAnEditor)
{
    auto service = makeService();
    // An editor that fails would fail the cherry-pick if git started it.
    auto environment = pinnedEnvironment();
    for (const char *name : {"GIT_EDITOR", "VISUAL", "EDITOR"})
        environment.insert(QString::fromLatin1(name), QStringLiteral("false"));
    // With every editor variable set to false, continueCherryPick below must still succeed, which
    // it could not if git started an editor.
    service->setEnvironment(environment);

    TempRepo repo;
    repo.write("f.txt", "base\n").commit("base");
    repo.checkoutNew("feature").write("f.txt", "feature\n").commit("feature edit");
    const QString edit = repo.head();
    repo.checkout("main").write("f.txt", "main\n").commit("main edit");
    const QString main = repo.head();

    // Whether a cherry-pick is under way is read from the service's load of the repository state.
    const auto inProgress = [&] { return await(service->load(repo.path())).cherryPickInProgress; };
    // The clashing edit stops the pick with a non-zero exit and leaves it in progress until
    // aborted or continued.
    EXPECT_NE(await(service->cherryPickCommit(repo.path(), edit, std::nullopt)).exitCode, 0);
    EXPECT_TRUE(inProgress());
    EXPECT_EQ(await(service->abortCherryPick(repo.path())).exitCode, 0);
    EXPECT_FALSE(inProgress());
    // Abort brings back main's content.
    EXPECT_EQ(repo.read("f.txt"), "main\n");

    EXPECT_NE(await(service->cherryPickCommit(repo.path(), edit, std::nullopt)).exitCode, 0);
    // Resolving means writing the file and staging it; continue then commits on top of main with
    // the picked commit's subject.
    repo.write("f.txt", "both\n").add("f.txt");
    const GitResult done = await(service->continueCherryPick(repo.path()));
    ASSERT_EQ(done.exitCode, 0) << done.message().toStdString();
    EXPECT_FALSE(inProgress());
    EXPECT_EQ(repo.rev(QStringLiteral("HEAD~1")), main);
    EXPECT_EQ(repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")}).trimmed(),
        QStringLiteral("feature edit"));
}
