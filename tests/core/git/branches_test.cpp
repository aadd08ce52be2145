/*
 * Exercises GitService's branch, push, pull, fetch, merge, revert, tag and SSH-probe operations
 * against real temporary repositories. Tests check the refs that git leaves behind, and also the
 * refusals the service makes on its own. Such a refusal is recognised by exit code 1, an exact
 * message on stdErr and empty stdOut, and tests then confirm that refs, the current branch and the
 * remotes are untouched. The Published fixture supplies a repository whose main is pushed to a
 * bare origin with an upstream set. Clones of that bare push from the other side, and every
 * service call is a coroutine task awaited to completion.
 */
#include "core/git/branches.h"
#include "core/git/git_service.h"
#include "core/localization/localization.h"
#include "support/await.h"
#include "support/qt_printers.h"
#include "support/temp_repo.h"

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace corvane;
using namespace corvane::test;

namespace {

// Expected refusal texts, matched exactly. kOptionLike is a prefix that the offending name is
// appended to.
const QString kPushDetached = "Нельзя отправить изменения: сначала переключитесь на локальную ветку.";
const QString kPushNoRemote
    = "У этой ветки нет upstream. Добавьте удалённый репозиторий origin или настройте upstream вручную.";
const QString kForcePushNoRemote = "Для безопасной принудительной отправки настройте upstream или remote origin.";
const QString kOptionLike = "Имя не может начинаться с «-»: ";

// rev-parse --verify -q exits 0 only when the ref resolves, so this works for branches, tags and
// special refs such as MERGE_HEAD alike.
bool hasRef(TempRepo &repo, const QString &ref)
{
    return repo.tryGit({"rev-parse", "--verify", "-q", ref}).exitCode == 0;
}

QString currentBranch(TempRepo &repo)
{
    // Empty when HEAD is detached.
    return repo.git({"branch", "--show-current"}).trimmed();
}

// The shape of a refusal that the service makes before git runs.
void expectRefusal(const GitResult &result, const QString &text)
{
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.stdErr, text);
    EXPECT_TRUE(result.stdOut.isEmpty());
}

// A repository with one commit on main, published to a bare origin with
// an upstream.
class Published : public ::testing::Test {
protected:
    // The commit must exist before main can be pushed. The -u sets main's upstream to origin/main,
    // which the push and pull tests rely on.
    Published()
    {
        repo.write("a.txt", "base\n").commit("base").addRemote("origin", bare);
        repo.git({"push", "-q", "-u", "origin", "main"});
    }

    std::unique_ptr<GitService> service = makeService();
    // The bare repository that serves as origin.
    TempRepo bare {TempRepo::Kind::Bare};
    TempRepo repo;
};

} // namespace

TEST_F(Published, PushWithAnUpstreamPushesThere)
{
    repo.write("a.txt", "next\n").commit("next");

    const GitResult result = await(service->push(repo.path()));
    EXPECT_EQ(result.exitCode, 0) << result.message().toStdString();
    EXPECT_EQ(bare.rev("refs/heads/main"), repo.head());
}

// With no upstream, the expected choice is branch.main.remote if it is set, otherwise origin,
// otherwise the only remote. With several remotes and neither of the first two, plain push and
// force push both refuse, each with its own message.
TEST(Push, WithoutUpstreamChoosesTheRemoteOrRefuses)
{
    struct Case {
        const char *name;
        QStringList remotes;
        const char *configured; // branch.main.remote
        bool force;
        const char *target; // nullptr: refused
    };
    const Case cases[] = {
        {"origin among two", {"another", "origin"}, nullptr, false, "origin"},
        {"the only remote", {"mirror-site"}, nullptr, false, "mirror-site"},
        {"configured remote wins", {"backup", "origin"}, "backup", true, "backup"},
        {"two without origin", {"one", "two"}, nullptr, false, nullptr},
        {"two without origin, forced", {"one", "two"}, nullptr, true, nullptr},
    };
    auto service = makeService();
    for (const Case &c : cases) {
        TempRepo repo;
        repo.write("a.txt", "x\n").commit("base");
        // One bare repository per remote, kept alive for the whole case.
        std::map<QString, std::unique_ptr<TempRepo>> bares;
        for (const QString &name : c.remotes) {
            bares[name] = std::make_unique<TempRepo>(TempRepo::Kind::Bare);
            repo.addRemote(name, *bares[name]);
        }
        if (c.configured)
            repo.git({"config", "branch.main.remote", c.configured});

        const GitResult result = await(c.force ? service->forcePushWithLease(repo.path()) : service->push(repo.path()));
        if (!c.target) {
            expectRefusal(result, c.force ? kForcePushNoRemote : kPushNoRemote);
        } else {
            EXPECT_EQ(result.exitCode, 0) << c.name << ": " << result.message().toStdString();
            // A successful push also records the chosen remote as main's upstream.
            EXPECT_EQ(repo.git({"rev-parse", "--abbrev-ref", "main@{upstream}"}).trimmed(), QString(c.target) + "/main")
                << c.name;
        }
        // Only the chosen remote receives main, and in refused cases every remote stays empty.
        for (const auto &[name, bare] : bares)
            EXPECT_EQ(hasRef(*bare, "refs/heads/main"), name == c.target) << c.name << ": " << name.toStdString();
    }
}

TEST(Push, DetachedHeadIsRefusedBeforeGitRuns)
{
    auto service = makeService();
    TempRepo bare(TempRepo::Kind::Bare);
    TempRepo repo;
    repo.write("a.txt", "x\n").commit("base").addRemote("origin", bare);
    // --detach with no target detaches HEAD at the current commit.
    repo.git({"switch", "-q", "--detach"});

    expectRefusal(await(service->push(repo.path())), kPushDetached);
    expectRefusal(await(service->forcePushWithLease(repo.path())), kPushDetached);
    // The bare has no refs at all, so nothing was pushed.
    EXPECT_TRUE(bare.git({"for-each-ref"}).isEmpty());
}

// repo pushes "two", another clone pushes "theirs" on top of it, then repo drops "two" and commits
// "rollback", so repo's main has diverged from origin.
TEST_F(Published, RejectedPushThenForcePushWithLeaseReplacesOnlyWhatWasFetched)
{
    repo.write("a.txt", "two\n").commit("two");
    repo.git({"push", "-q"});
    auto other = cloneOf(bare);
    other->write("b.txt", "theirs\n").commit("theirs");
    other->git({"push", "-q"});
    repo.git({"reset", "-q", "--hard", "HEAD~1"});
    repo.write("a.txt", "rollback\n").commit("rollback");

    // The plain push is not a fast-forward, so git rejects it.
    const GitResult rejected = await(service->push(repo.path()));
    EXPECT_NE(rejected.exitCode, 0);
    EXPECT_TRUE(rejected.message().contains("rejected")) << rejected.message().toStdString();

    // The remote moved since the last fetch: the lease protects it.
    const GitResult stale = await(service->forcePushWithLease(repo.path()));
    EXPECT_NE(stale.exitCode, 0);
    // origin still holds the other clone's commit.
    EXPECT_EQ(bare.rev("refs/heads/main"), other->head());

    // After the fetch, origin/main matches the remote, so the lease holds and the force push
    // replaces it.
    repo.git({"fetch", "-q"});
    const GitResult forced = await(service->forcePushWithLease(repo.path()));
    EXPECT_EQ(forced.exitCode, 0) << forced.message().toStdString();
    EXPECT_EQ(bare.rev("refs/heads/main"), repo.head());
}

TEST_F(Published, PullOnlyFastForwards)
{
    auto other = cloneOf(bare);
    other->write("b.txt", "1\n").commit("theirs 1");
    other->git({"push", "-q"});

    // The first pull is a fast-forward to the other clone's commit.
    EXPECT_EQ(await(service->pull(repo.path())).exitCode, 0);
    EXPECT_EQ(repo.head(), other->head());

    other->write("b.txt", "2\n").commit("theirs 2");
    other->git({"push", "-q"});
    // Now both sides have new commits. A pull that only fast-forwards must fail and leave HEAD on
    // the local commit.
    repo.write("a.txt", "mine\n").commit("mine");
    const QString mine = repo.head();
    const GitResult diverged = await(service->pull(repo.path()));
    EXPECT_NE(diverged.exitCode, 0);
    EXPECT_FALSE(diverged.message().isEmpty());
    EXPECT_EQ(repo.head(), mine);
}

TEST_F(Published, FetchAllRemotesAndPrunes)
{
    // The fixture's bare is origin here.
    TempRepo &origin = bare;
    TempRepo backup(TempRepo::Kind::Bare);
    repo.addRemote("backup", backup);
    repo.git({"push", "-q", "backup", "main"});
    // old is created on origin and then deleted there by another clone. repo keeps a stale
    // origin/old that only a pruning fetch removes.
    repo.git({"push", "-q", "origin", "main:old"});
    auto originClone = cloneOf(origin);
    originClone->git({"push", "-q", "origin", "--delete", "old"});
    auto backupClone = cloneOf(backup);
    // fresh exists only on backup, so seeing it proves that backup was fetched as well as origin.
    backupClone->git({"push", "-q", "origin", "main:fresh"});

    EXPECT_EQ(await(service->fetch(repo.path())).exitCode, 0);
    EXPECT_FALSE(hasRef(repo, "refs/remotes/origin/old"));
    EXPECT_TRUE(hasRef(repo, "refs/remotes/backup/fresh"));
}

TEST(Branches, CreateSwitchMergeAndDelete)
{
    auto service = makeService();
    TempRepo repo;
    repo.write("a.txt", "base\n").commit("base");

    EXPECT_EQ(await(service->createBranch(repo.path(), "feature/x")).exitCode, 0);
    EXPECT_EQ(currentBranch(repo), "feature/x");
    repo.write("b.txt", "feature\n").commit("feature work");
    EXPECT_EQ(await(service->checkout(repo.path(), "main")).exitCode, 0);
    EXPECT_EQ(currentBranch(repo), "main");

    const GitResult head = await(service->branchHead(repo.path(), "feature/x"));
    EXPECT_EQ(head.exitCode, 0);
    EXPECT_EQ(head.stdOut.trimmed(), repo.rev("feature/x"));

    // The delete must be refused while feature/x holds work that main lacks, and the branch must
    // survive.
    const GitResult unmerged = await(service->deleteBranch(repo.path(), "feature/x"));
    EXPECT_NE(unmerged.exitCode, 0);
    EXPECT_TRUE(unmerged.message().contains("not fully merged")) << unmerged.message().toStdString();
    EXPECT_TRUE(hasRef(repo, "refs/heads/feature/x"));

    // main has nothing of its own since the branch, so the merge fast-forwards and HEAD equals
    // feature/x.
    EXPECT_EQ(await(service->merge(repo.path(), "feature/x")).exitCode, 0);
    EXPECT_EQ(repo.head(), repo.rev("feature/x"));
    EXPECT_EQ(await(service->deleteBranch(repo.path(), "feature/x")).exitCode, 0);
    EXPECT_FALSE(hasRef(repo, "refs/heads/feature/x"));

    EXPECT_NE(await(service->checkout(repo.path(), "missing")).exitCode, 0);
    EXPECT_NE(await(service->branchHead(repo.path(), "missing")).exitCode, 0);
}

TEST(Branches, NamesThatLookLikeOptionsAreRefusedBeforeGitRuns)
{
    auto service = makeService();
    TempRepo bare(TempRepo::Kind::Bare);
    TempRepo repo;
    // Creates a previous branch, so "-" has a meaning for git switch and merge.
    repo.write("a.txt", "base\n").commit("base").checkoutNew("previous").write("b.txt", "p\n").commit("previous");
    // "-" now names the previous branch for switch and merge.
    repo.checkout("main");
    // A remote literally named --mirror; the "--" keeps git from reading it as an option. It is
    // the only remote, so push() in the last case would pick it.
    repo.git({"remote", "add", "--", "--mirror", bare.path()});
    const QString head = repo.head();

    using Operation = std::function<QCoro::Task<GitResult>(GitService &, const QString &)>;
    // Each call receives an option-like name, and the refusal message must end with that name.
    const std::pair<QString, Operation> cases[] = {
        {"-", [](GitService &s, const QString &r) { return s.checkout(r, "-"); }},
        {"--detach", [](GitService &s, const QString &r) { return s.checkout(r, "--detach"); }},
        {"-x", [](GitService &s, const QString &r) { return s.createBranch(r, "-x"); }},
        {"-D", [](GitService &s, const QString &r) { return s.deleteBranch(r, "-D"); }},
        {"--all", [](GitService &s, const QString &r) { return s.branchHead(r, "--all"); }},
        {"-", [](GitService &s, const QString &r) { return s.merge(r, "-"); }},
        {"--force", [](GitService &s, const QString &r) { return s.createTag(r, "--force", "m"); }},
        {"--mirror", [](GitService &s, const QString &r) { return s.pushTag(r, "--mirror", "v1"); }},
        {"--mirror", [](GitService &s, const QString &r) { return s.push(r); }},
    };
    for (const auto &[name, operation] : cases) {
        SCOPED_TRACE(name.toStdString());
        expectRefusal(await(operation(*service, repo.path())), kOptionLike + name);
    }
    EXPECT_EQ(currentBranch(repo), "main");
    EXPECT_EQ(repo.head(), head);
    // Only main and previous exist, so no branch or tag was created and none was deleted.
    EXPECT_EQ(repo.git({"for-each-ref", "--format=%(refname)"}), "refs/heads/main\nrefs/heads/previous\n");
    // Nothing reached the --mirror remote.
    EXPECT_TRUE(bare.git({"for-each-ref"}).isEmpty());
}

TEST(Branches, ANameGitRejectsIsRefusedInCorvanesWordsAndChangesNothing)
{
    auto service = makeService();
    TempRepo repo;
    repo.write("a.txt", "base\n").commit("base");
    // Each name breaks a ref-name rule: a space, "..", "~", "?", a .lock ending, and ":".
    for (const char *name : {"a b", "a..b", "topic~1", "what?", "ends.lock", "a:b"}) {
        SCOPED_TRACE(name);
        // The refusal uses the service's text for invalidBranchName, not git's own message.
        expectRefusal(await(service->createBranch(repo.path(), name)), sourceText(QStringLiteral("invalidBranchName")));
    }
    EXPECT_EQ(currentBranch(repo), "main");
    EXPECT_EQ(repo.git({"for-each-ref", "--format=%(refname)"}), "refs/heads/main\n");
}

TEST(Merges, ContinueMergeRefusesUntilResolvedThenCommits)
{
    auto service = makeService();
    TempRepo repo;
    // Both branches change the same line of f.txt, so merging side into main conflicts.
    repo.write("f.txt", "base\n").commit("base").checkoutNew("side").write("f.txt", "side\n").commit("side");
    repo.checkout("main").write("f.txt", "main\n").commit("main");
    const QString mainHead = repo.head();

    // With no merge under way, the service refuses on its own.
    expectRefusal(await(service->continueMerge(repo.path())), "No merge in progress.");

    EXPECT_NE(await(service->merge(repo.path(), "side")).exitCode, 0);
    // While the conflict is open, continuing is refused and nothing is committed. MERGE_HEAD shows
    // that the merge is still pending.
    expectRefusal(await(service->continueMerge(repo.path())), "Unresolved conflicts remain.");
    EXPECT_EQ(repo.head(), mainHead);
    EXPECT_TRUE(hasRef(repo, "MERGE_HEAD"));

    // Staging the resolved file is what lets continueMerge commit.
    repo.write("f.txt", "both\n").add("f.txt");
    const GitResult done = await(service->continueMerge(repo.path()));
    EXPECT_EQ(done.exitCode, 0) << done.message().toStdString();
    // The merge commit's first parent is main's old head, and its second parent is side.
    EXPECT_EQ(repo.rev("HEAD^1"), mainHead);
    EXPECT_EQ(repo.rev("HEAD^2"), repo.rev("side"));
    EXPECT_FALSE(hasRef(repo, "MERGE_HEAD"));
}

TEST(Merges, AbortMergeRestoresTheBranch)
{
    auto service = makeService();
    TempRepo repo;
    repo.write("f.txt", "base\n").commit("base").checkoutNew("side").write("f.txt", "side\n").commit("side");
    repo.checkout("main").write("f.txt", "main\n").commit("main");
    EXPECT_NE(await(service->merge(repo.path(), "side")).exitCode, 0);

    EXPECT_EQ(await(service->abortMerge(repo.path())).exitCode, 0);
    EXPECT_FALSE(hasRef(repo, "MERGE_HEAD"));
    // Aborting brings back main's content of f.txt.
    EXPECT_EQ(repo.read("f.txt"), "main\n");
}

TEST(Reverts, ContinueRevertNeverOpensAnEditorAndAbortRestores)
{
    auto service = makeService();
    // An editor that fails would fail the revert if git started it.
    auto environment = pinnedEnvironment();
    for (const char *name : {"GIT_EDITOR", "VISUAL", "EDITOR"})
        environment.insert(name, "false");
    service->setEnvironment(environment);

    TempRepo repo;
    repo.write("f.txt", "1\n").commit("one").write("f.txt", "2\n").commit("two").write("f.txt", "3\n").commit("three");
    const QString three = repo.head();

    // Reverting "two" on top of "three" conflicts, because both commits changed the same line.
    EXPECT_NE(repo.tryGit({"revert", "--no-edit", "HEAD~1"}).exitCode, 0);
    EXPECT_EQ(await(service->abortRevert(repo.path())).exitCode, 0);
    EXPECT_FALSE(hasRef(repo, "REVERT_HEAD"));
    EXPECT_EQ(repo.read("f.txt"), "3\n");

    EXPECT_NE(repo.tryGit({"revert", "--no-edit", "HEAD~1"}).exitCode, 0);
    repo.write("f.txt", "resolved\n").add("f.txt");
    const GitResult done = await(service->continueRevert(repo.path()));
    EXPECT_EQ(done.exitCode, 0) << done.message().toStdString();
    // The commit carries git's default revert message, so it was made without editing.
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}).trimmed(), "Revert \"two\"");
    EXPECT_EQ(repo.rev("HEAD~1"), three);
    EXPECT_FALSE(hasRef(repo, "REVERT_HEAD"));
}

TEST_F(Published, CreateAnnotatedTagAndPushIt)
{

    // An annotated tag: cat-file reports the type tag rather than commit, and the tag's subject is
    // the given message.
    EXPECT_EQ(await(service->createTag(repo.path(), "v1.0.0", "First release")).exitCode, 0);
    EXPECT_EQ(repo.git({"cat-file", "-t", "v1.0.0"}).trimmed(), "tag");
    EXPECT_EQ(repo.git({"tag", "-l", "--format=%(contents:subject)", "v1.0.0"}).trimmed(), "First release");
    EXPECT_EQ(repo.rev("v1.0.0^{commit}"), repo.head());

    EXPECT_EQ(await(service->pushTag(repo.path(), "origin", "v1.0.0")).exitCode, 0);
    EXPECT_EQ(bare.rev("refs/tags/v1.0.0"), repo.rev("refs/tags/v1.0.0"));
}

TEST(SshProbe, ProbesTheFirstSshRemoteWithoutWaiting)
{
    // Listens on a free local port and then closes it, leaving a port with nothing listening, so
    // the SSH connection fails at once instead of hanging.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();

    auto service = makeService();
    TempRepo repo;
    repo.addRemote("origin", "https://example.com/team/app.git");
    // origin is https, so the probe must skip it and pick upstream, the first SSH remote.
    repo.addRemote("upstream", QString("ssh://git@127.0.0.1:%1/x.git").arg(port));

    const std::optional<GitSshCheck> check = await(service->checkSshRemote(repo.path()));
    ASSERT_TRUE(check.has_value());
    EXPECT_EQ(check->remote, "upstream");
    EXPECT_EQ(check->host, "127.0.0.1");
    EXPECT_NE(check->result.exitCode, 0);
    // 124 is the exit code this test treats as the probe's time limit. A refused connection must
    // fail sooner, with some other code.
    EXPECT_NE(check->result.exitCode, 124) << "the probe ran into its time limit";
    EXPECT_FALSE(check->result.message().isEmpty());
}

TEST(SshProbe, NothingWithoutAnSshRemote)
{
    auto service = makeService();
    TempRepo none;
    TempRepo others;
    others.addRemote("local", "/srv/git/app.git").addRemote("origin", "https://example.com/app.git");
    // none has no remotes, others has only a local path and an https remote, and plain is an empty
    // repository.
    TempRepo plain(TempRepo::Kind::Empty);
    for (const TempRepo *repo : {&none, &others, &plain})
        EXPECT_FALSE(await(service->checkSshRemote(repo->path())).has_value()) << repo->path().toStdString();
}

TEST(SshHost, TakesTheHostOfSshAddressesOnly)
{
    struct Case {
        const char *url;
        std::optional<QString> host;
    };
    const Case cases[] = {
        {"ssh://git@example.com/team/app.git", QString("example.com")},
        {"ssh://example.com:2222/app.git", QString("example.com")},
        {"git+ssh://user@git.example.org/app", QString("git.example.org")},
        {"git@github.com:owner/repo.git", QString("github.com")},
        {"github.com:owner/repo.git", QString("github.com")},
        {"ssh:///no/host", std::nullopt},
        {"https://github.com/owner/repo.git", std::nullopt},
        {"http://user@example.com/repo", std::nullopt},
        {"git://example.com/repo", std::nullopt},
        {"file:///srv/git/repo.git", std::nullopt},
        {"/srv/git/repo.git", std::nullopt},
        {"../sibling/repo", std::nullopt},
        {"C:\\x", std::nullopt},
        {"C:/repos/app", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(branches::sshHost(c.url), c.host) << c.url;
}

TEST_F(Published, RenamingABranchCanTakeItsUpstreamAlong)
{
    repo.checkoutNew("topic").write("t.txt", "t\n").commit("topic work");
    // topic now tracks origin/topic.
    repo.git({"push", "-q", "-u", "origin", "topic"});

    const GitResult renamed = await(service->renameBranch(repo.path(), "topic", "feature/topic"));
    ASSERT_EQ(renamed.exitCode, 0) << renamed.message().toStdString();
    EXPECT_EQ(repo.git({"branch", "--show-current"}).trimmed(), "feature/topic");

    // The three checks below require that after the move the new name exists on origin, the old
    // name is gone there, and the upstream is origin/feature/topic.
    const GitResult moved = await(service->moveUpstream(repo.path(), "feature/topic", "origin", "topic"));
    ASSERT_EQ(moved.exitCode, 0) << moved.message().toStdString();
    EXPECT_TRUE(hasRef(bare, "refs/heads/feature/topic"));
    EXPECT_FALSE(hasRef(bare, "refs/heads/topic"));
    EXPECT_EQ(repo.git({"rev-parse", "--abbrev-ref", "@{upstream}"}).trimmed(), "origin/feature/topic");
}

TEST_F(Published, BranchAndTagNamesThatGitWouldReadAsOptionsAreRefused)
{
    repo.tag("v1", "one");
    struct Case {
        const char *name;
        std::function<QCoro::Task<GitResult>()> run;
    };
    const QString path = repo.path();
    GitService *git = service.get();
    // Each case puts an option-like or invalid name in a different argument. Only a non-zero exit
    // is required here, and the checks after the loop confirm that nothing changed.
    const Case cases[] = {
        {"rename from", [=] { return git->renameBranch(path, "--all", "x"); }},
        {"rename to", [=] { return git->renameBranch(path, "main", "-d"); }},
        {"invalid new name", [=] { return git->renameBranch(path, "main", "a..b"); }},
        {"remote of a remote branch", [=] { return git->deleteRemoteBranch(path, "--mirror", "main"); }},
        {"remote branch", [=] { return git->deleteRemoteBranch(path, "origin", "--all"); }},
        {"detached checkout", [=] { return git->checkoutDetached(path, "--orphan"); }},
        {"tag", [=] { return git->deleteTag(path, "-l"); }},
        {"remote tag", [=] { return git->deleteRemoteTag(path, "--mirror", "v1"); }},
    };
    for (const Case &c : cases) {
        const GitResult result = await(c.run());
        EXPECT_NE(result.exitCode, 0) << c.name;
    }
    EXPECT_EQ(repo.git({"branch", "--show-current"}).trimmed(), "main");
    EXPECT_TRUE(hasRef(bare, "refs/heads/main"));
    EXPECT_TRUE(hasRef(repo, "refs/tags/v1"));
}

TEST_F(Published, RemoteBranchesAndTagsAreDeletedThereOnly)
{
    repo.checkoutNew("old").write("o.txt", "o\n").commit("old work");
    repo.git({"push", "-q", "origin", "old"});
    repo.tag("v1", "one");
    repo.git({"push", "-q", "origin", "refs/tags/v1"});
    repo.checkout("main");

    EXPECT_EQ(await(service->deleteRemoteBranch(repo.path(), "origin", "old")).exitCode, 0);
    EXPECT_FALSE(hasRef(bare, "refs/heads/old"));
    // Deleting the branch on the remote leaves the local branch in place.
    EXPECT_TRUE(hasRef(repo, "refs/heads/old"));

    EXPECT_EQ(await(service->deleteRemoteTag(repo.path(), "origin", "v1")).exitCode, 0);
    EXPECT_FALSE(hasRef(bare, "refs/tags/v1"));
    EXPECT_TRUE(hasRef(repo, "refs/tags/v1"));
    // The local tag survives the remote delete and goes only through deleteTag.
    EXPECT_EQ(await(service->deleteTag(repo.path(), "v1")).exitCode, 0);
    EXPECT_FALSE(hasRef(repo, "refs/tags/v1"));
}

TEST(CheckoutDetached, ReachesTagsAndCommitsAndLeavesLocalWorkToGit)
{
    TempRepo repo;
    repo.write("a.txt", "1\n").commit("one");
    const QString one = repo.head();
    repo.tag("v1", "first");
    repo.write("a.txt", "2\n").commit("two");
    auto service = makeService();

    ASSERT_EQ(await(service->checkoutDetached(repo.path(), "refs/tags/v1")).exitCode, 0);
    EXPECT_EQ(repo.head(), one);
    // symbolic-ref fails when HEAD is detached.
    EXPECT_NE(repo.tryGit({"symbolic-ref", "-q", "HEAD"}).exitCode, 0);

    repo.checkout("main");
    repo.write("a.txt", "edited\n");
    // The uncommitted edit to a.txt would be overwritten by checking out "one", so git refuses,
    // and the edit and the branch are kept.
    const GitResult refused = await(service->checkoutDetached(repo.path(), one));
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_EQ(repo.read("a.txt"), "edited\n");
    EXPECT_EQ(repo.git({"branch", "--show-current"}).trimmed(), "main");
}
