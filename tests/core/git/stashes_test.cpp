/*
 * Exercises the git service's stash operations against real temporary repositories: parsing the
 * stash list, saving with message normalisation and optional untracked files, applying and popping
 * with refusals in unsafe states, dropping by hash after positions shift, and showing a stash's
 * patch with a size cap. Each test builds a TempRepo, gets a service from makeService and drives
 * its coroutine calls to completion with await. Entries are always read back with loadStashes
 * before being handed to apply, pop, drop or diff. Refusals are checked by comparing stdErr with
 * the source text of a localization key.
 */
#include "core/git/git_service.h"
#include "core/git/stashes.h"
#include "core/localization/localization.h"
#include "support/await.h"
#include "support/temp_repo.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Compares against the untranslated source text of a key, which is what the service is expected to
// place in stdErr or an error message for that key.
QString text(const char *key)
{
    return sourceText(QString::fromLatin1(key));
}

// A committed a.txt and one stash entry "entry" changing it.
GitStash repoWithOneStash(TempRepo &repo, GitService &service)
{
    repo.write("a.txt", "committed\n").commit("first");
    repo.write("a.txt", "stashed\n");
    // The false flag leaves untracked files out; a.txt is tracked and modified, so the save still
    // has a change to record.
    const GitResult saved = await(service.saveStash(repo.path(), QStringLiteral("entry"), false));
    // EXPECT rather than ASSERT because ASSERT cannot return from a function returning a value; if
    // the list is empty, value(0) hands back a default-constructed GitStash instead of crashing.
    EXPECT_EQ(saved.exitCode, 0) << saved.message().toStdString();
    const QList<GitStash> list = await(service.loadStashes(repo.path()));
    EXPECT_EQ(list.size(), 1);
    return list.value(0);
}

// Creates stash entries with the git command line rather than the service, as another program
// would, so the service's view of positions can go stale.
void pushElsewhere(TempRepo &repo, const QString &file, const QByteArray &content, const QString &message)
{
    repo.write(file, content);
    repo.git({QStringLiteral("stash"), QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-m"), message});
}

} // namespace

TEST(ParseStashList, KeepsLinesWithExactlyThreeFields)
{
    // The three fields are joined by a NUL character substituted through arg(QChar(0)); "broken
    // line" has one field and the last line has four, so only the first two lines survive.
    const QString output = QStringLiteral("stash@{0}%1aaaa%1On main: two\n"
                                          "stash@{1}%1bbbb%1On main: one\n"
                                          "broken line\n"
                                          "stash@{2}%1cccc%1x%1extra\n")
                               .arg(QChar(0));
    // The brace initialisers are hash, selector, description, in the order the parsed lines
    // appear.
    EXPECT_EQ(stashes::parseStashList(output),
        (QList<GitStash> {{"aaaa", "stash@{0}", "On main: two"}, {"bbbb", "stash@{1}", "On main: one"}}));
}

TEST(SaveStash, UsesTheTrimmedMessageOrTheDefault)
{
    TempRepo repo;
    repo.write("a.txt", "1").commit("first");
    auto service = makeService();

    // Whitespace-only and empty messages fall back to the default description, surrounding spaces
    // and the trailing newline are trimmed, and "-m" is stored literally rather than read as an
    // option.
    const std::pair<const char *, const char *> cases[] = {{"   ", "On main: Corvane stash"},
        {"", "On main: Corvane stash"}, {"  work in progress \n", "On main: work in progress"}, {"-m", "On main: -m"}};
    for (const auto &[message, description] : cases) {
        repo.write("a.txt", QByteArray("changed ") + message);
        const GitResult result = await(service->saveStash(repo.path(), QString::fromUtf8(message), false));
        ASSERT_EQ(result.exitCode, 0) << result.message().toStdString();
        // The newest entry is listed first, so first() is the one just saved.
        EXPECT_EQ(await(service->loadStashes(repo.path())).first().description, QString::fromUtf8(description));
        // Saving puts the working tree back to the committed content.
        EXPECT_EQ(repo.read("a.txt"), "1");
    }
}

TEST(SaveStash, UntrackedFilesNeedIncludeUntracked)
{
    TempRepo repo;
    repo.write("a.txt", "1").commit("first").write("new.txt", "untracked");
    auto service = makeService();

    // With only an untracked file and includeUntracked false there is nothing to save: exit code
    // 1, the noChangesToStash text, and no entry is created.
    const GitResult nothing = await(service->saveStash(repo.path(), QStringLiteral("x"), false));
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_EQ(nothing.stdErr, text("noChangesToStash"));
    EXPECT_TRUE(await(service->loadStashes(repo.path())).isEmpty());

    const GitResult saved = await(service->saveStash(repo.path(), QStringLiteral("x"), true));
    ASSERT_EQ(saved.exitCode, 0) << saved.message().toStdString();
    EXPECT_EQ(await(service->loadStashes(repo.path())).size(), 1);
    // Saved means gone from the working tree, not left behind as well.
    EXPECT_FALSE(repo.exists("new.txt"));

    // With entries present, a save that changes nothing is still noticed.
    const GitResult again = await(service->saveStash(repo.path(), QStringLiteral("y"), true));
    EXPECT_EQ(again.stdErr, text("noChangesToStash"));
}

TEST(SaveStash, RefusedWithoutACommit)
{
    TempRepo repo;
    // The file is staged but nothing is committed yet, so the refusal must come before any change
    // and leave a.txt where it is.
    repo.write("a.txt", "1").add("a.txt");
    const GitResult result = await(makeService()->saveStash(repo.path(), QStringLiteral("x"), true));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.stdErr, text("stashNeedsFirstCommit"));
    EXPECT_TRUE(repo.exists("a.txt"));
}

TEST(ApplyStash, RestoresChangesAndTheStagedState)
{
    TempRepo repo;
    repo.write("a.txt", "1").write("b.txt", "1").commit("first");
    // One staged edit, one unstaged edit and one untracked file, so the status after applying can
    // show that all three states come back.
    repo.write("a.txt", "staged").add("a.txt").write("b.txt", "unstaged").write("c.txt", "untracked");
    auto service = makeService();
    ASSERT_TRUE(await(service->saveStash(repo.path(), QStringLiteral("x"), true)).ok());
    const GitStash entry = await(service->loadStashes(repo.path())).first();

    const GitResult applied = await(service->applyStash(repo.path(), entry));
    ASSERT_EQ(applied.exitCode, 0) << applied.message().toStdString();
    EXPECT_EQ(repo.git({QStringLiteral("status"), QStringLiteral("--porcelain=v1")}),
        QStringLiteral("M  a.txt\n M b.txt\n?? c.txt\n"));
    // Applying keeps the entry; comparing the whole GitStash also checks its hash and selector did
    // not change.
    EXPECT_EQ(await(service->loadStashes(repo.path())), QList<GitStash> {entry});
}

TEST(ApplyStash, RefusesUnsafeStates)
{
    // Each case names a disturbance made after the single stash exists and the key whose text both
    // apply and pop must refuse with.
    struct Case {
        const char *name;
        std::function<void(TempRepo &)> disturb;
        const char *key;
    };
    const Case cases[] = {
        {"untracked file", [](TempRepo &repo) { repo.write("new.txt", "x"); }, "cleanWorkingTreeRequired"},
        {"unfinished merge",
            [](TempRepo &repo) {
                // Both branches change a.txt differently, so the merge stops with a conflict and
                // leaves the repository mid-merge; EXPECT_NE confirms git did fail.
                repo.checkoutNew("feature").write("a.txt", "feature\n").commit("feature");
                repo.checkout("main").write("a.txt", "main\n").commit("main");
                EXPECT_NE(repo.tryGit({QStringLiteral("merge"), QStringLiteral("feature")}).exitCode, 0);
            },
            "finishGitOperationFirst"},
        {"dropped by another program",
            [](TempRepo &repo) {
                // Removes the only entry behind the service's back, so the GitStash the test holds
                // names a commit no longer in the stash list.
                repo.git({QStringLiteral("stash"), QStringLiteral("drop"), QStringLiteral("-q")});
            },
            "stashNoLongerExists"},
    };
    for (const Case &c : cases) {
        TempRepo repo;
        auto service = makeService();
        const GitStash entry = repoWithOneStash(repo, *service);
        c.disturb(repo);
        // Apply and pop are each tried in the same disturbed state and must give the same exit
        // code and message.
        for (const GitResult &result :
            {await(service->applyStash(repo.path(), entry)), await(service->popStash(repo.path(), entry))}) {
            EXPECT_EQ(result.exitCode, 1) << c.name;
            EXPECT_EQ(result.stdErr, text(c.key)) << c.name;
        }
        // a.txt never takes the stashed text; NE is used because after the merge case it holds
        // conflict output rather than a fixed value.
        EXPECT_NE(repo.read("a.txt"), "stashed\n") << c.name;
    }
}

TEST(ApplyStash, RefusesToOverwriteAnIgnoredFile)
{
    TempRepo repo;
    // settings.local is untracked at save time and the true flag includes it, so the entry carries
    // it as an untracked file.
    repo.write("a.txt", "1").commit("first").write("settings.local", "stashed");
    auto service = makeService();
    ASSERT_TRUE(await(service->saveStash(repo.path(), QStringLiteral("x"), true)).ok());
    // After the save the file becomes ignored and the user writes their own copy, which applying
    // the entry would replace.
    repo.write(".gitignore", "settings.local\n").commit("ignore local settings");
    repo.write("settings.local", "mine");

    const GitResult result = await(service->applyStash(repo.path(), await(service->loadStashes(repo.path())).first()));
    EXPECT_EQ(result.stdErr, text("ignoredFilesWouldBeOverwritten"));
    // The refusal leaves the user's copy untouched.
    EXPECT_EQ(repo.read("settings.local"), "mine");
}

TEST(PopStash, RemovesTheEntryOnlyAfterASuccessfulApply)
{
    TempRepo repo;
    auto service = makeService();
    const GitStash entry = repoWithOneStash(repo, *service);
    // The commit changes the same line the stash changes, and the tree is clean afterwards, so the
    // clean-tree check passes and the pop really runs into a conflict.
    repo.write("a.txt", "conflicting\n").commit("conflicting change");

    const GitResult conflicted = await(service->popStash(repo.path(), entry));
    EXPECT_NE(conflicted.exitCode, 0);
    // A failed pop keeps the entry, unchanged.
    EXPECT_EQ(await(service->loadStashes(repo.path())), QList<GitStash> {entry});
    // The conflicted file now blocks further saving.
    EXPECT_EQ(await(service->saveStash(repo.path(), QString(), true)).stdErr, text("resolveConflictsFirst"));

    // The first reset clears the conflicted index and working tree; the second moves main back
    // before the conflicting commit so the stash applies onto its own base.
    repo.git({QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard")});
    repo.git({QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"), QStringLiteral("HEAD~1")});
    const GitResult popped = await(service->popStash(repo.path(), entry));
    ASSERT_EQ(popped.exitCode, 0) << popped.message().toStdString();
    EXPECT_EQ(repo.read("a.txt"), "stashed\n");
    // Only after the successful apply does pop remove the entry, leaving the list empty.
    EXPECT_TRUE(await(service->loadStashes(repo.path())).isEmpty());
}

TEST(DropStash, FindsTheEntryByHashAfterPositionsShifted)
{
    TempRepo repo;
    repo.write("a.txt", "0").commit("first");
    auto service = makeService();
    // Pushed newest-first, so "one" ends at stash@{2}, "three" at stash@{0}.
    for (const char *name : {"one", "two", "three"})
        pushElsewhere(repo, QStringLiteral("a.txt"), name, QString::fromLatin1(name));
    const QList<GitStash> listed = await(service->loadStashes(repo.path()));
    ASSERT_EQ(listed.size(), 3);
    const GitStash oldest = listed[2];
    ASSERT_EQ(oldest.selector, QStringLiteral("stash@{2}"));

    // A fourth push shifts "one" to stash@{3}; the held entry still says stash@{2}, which now
    // names "two".
    pushElsewhere(repo, QStringLiteral("a.txt"), "four", QStringLiteral("four"));
    const GitResult dropped = await(service->dropStash(repo.path(), oldest));
    ASSERT_EQ(dropped.exitCode, 0) << dropped.message().toStdString();
    // The drop output names stash@{3}, showing the entry was found by its hash and dropped at its
    // current position.
    EXPECT_TRUE(dropped.stdOut.contains(QStringLiteral("stash@{3}"))) << dropped.stdOut.toStdString();

    QStringList remaining;
    for (const GitStash &entry : await(service->loadStashes(repo.path())))
        remaining << entry.description;
    // "one" is gone and the other three stay in newest-first order.
    EXPECT_EQ(remaining,
        (QStringList {
            QStringLiteral("On main: four"), QStringLiteral("On main: three"), QStringLiteral("On main: two")}));

    // The hash is no longer listed, so the second drop refuses instead of dropping whatever now
    // sits at the stale selector.
    const GitResult again = await(service->dropStash(repo.path(), oldest));
    EXPECT_EQ(again.stdErr, text("stashNoLongerExists"));
}

TEST(StashDiff, ShowsUntrackedFilesAndCutsAbove512KiB)
{
    TempRepo repo;
    repo.write("a.txt", "1\n").commit("first");
    // new.txt is untracked and saved with the true flag, so the stash patch must show it as an
    // added file.
    repo.write("a.txt", "2\n").write("new.txt", "brand new\n");
    auto service = makeService();
    ASSERT_TRUE(await(service->saveStash(repo.path(), QStringLiteral("small"), true)).ok());
    const GitStash small = await(service->loadStashes(repo.path())).first();

    const GitPatch patch = await(service->stashDiff(repo.path(), small));
    EXPECT_FALSE(patch.truncated);
    EXPECT_TRUE(patch.text.contains(QStringLiteral("-1\n+2\n"))) << patch.text.toStdString();
    EXPECT_TRUE(patch.text.contains(QStringLiteral("+brand new"))) << patch.text.toStdString();

    // 30000 copies of a 23-byte line come to 690,000 bytes of new content, above the 512 KiB the
    // test name refers to, before the diff adds its own markers.
    repo.write("a.txt", QByteArray("a line of a big change\n").repeated(30000));
    ASSERT_TRUE(await(service->saveStash(repo.path(), QStringLiteral("big"), false)).ok());
    const GitPatch big = await(service->stashDiff(repo.path(), await(service->loadStashes(repo.path())).first()));
    EXPECT_TRUE(big.truncated);
    // The cut text is exactly kPatchOutputCap bytes once encoded as UTF-8.
    EXPECT_EQ(big.text.toUtf8().size(), kPatchOutputCap);

    // Clearing removes every entry, so the held small entry refers to nothing; stashDiff reports
    // this by throwing GitError rather than returning text.
    repo.git({QStringLiteral("stash"), QStringLiteral("clear")});
    try {
        await(service->stashDiff(repo.path(), small));
        // Reached only if stashDiff returned normally for an entry that no longer exists.
        ADD_FAILURE() << "a dropped entry was shown";
    } catch (const GitError &error) {
        EXPECT_EQ(error.message(), text("stashNoLongerExists"));
    }
}
