/*
 * Tests run commits through the service against real temporary repositories and check what git
 * actually stored. Composing and splitting a message are checked on their own first. The other
 * cases await the service's asynchronous calls, then read the outcome back with plain git commands
 * such as log, rev-parse, cat-file and ls-tree. The two helpers below support them: one reads
 * HEAD's message in the same form the service was given, the other installs an executable hook
 * before a commit is tried.
 */
#include "core/git/commit_message.h"
#include "core/git/git_service.h"
#include "support/await.h"
#include "support/qt_printers.h"
#include "support/repo_with_origin.h"
#include "support/scoped_env.h"
#include "support/temp_repo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// The message git stored for HEAD, byte for byte (git adds the final line end).
QString storedMessage(TempRepo &repo)
{
    // %B can end in two line ends, so the first chop runs only in that case and the second removes
    // the last one: "Fix parser\n\n" becomes "Fix parser", matching composeCommitMessage, which
    // adds none.
    QString message = repo.git({"log", "-1", "--format=%B"});
    if (message.endsWith("\n\n"))
        message.chop(1);
    if (message.endsWith('\n'))
        message.chop(1);
    return message;
}

void writeHook(TempRepo &repo, const QString &name, const QByteArray &script)
{
    const QString path = repo.file(".git/hooks/" + name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    // git skips a hook file that is not executable, so without these bits the rejection cases
    // below would commit successfully.
    ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser));
}

} // namespace

TEST(CommitMessage, SummaryAndDescriptionJoinAndSplitAsGitShowsThem)
{
    struct Case {
        QString summary;
        QString description;
        QString message;
    };
    // The cases show the composition rules: the summary is trimmed, a description of only blank
    // lines disappears, trailing blank lines are dropped but inner indentation stays, and
    // non-ASCII text passes unchanged.
    const Case cases[] = {
        {"  Fix parser  ", "", "Fix parser"},
        {"Fix parser", "\n\n  ", "Fix parser"},
        {"Fix parser", "\nWhy:\n  indented stays\n\n\n", "Fix parser\n\nWhy:\n  indented stays"},
        {"Заголовок ✓", "Тело\nвторая строка", "Заголовок ✓\n\nТело\nвторая строка"},
    };
    for (const Case &c : cases) {
        const QString message = composeCommitMessage(c.summary, c.description);
        EXPECT_EQ(message, c.message) << c.summary.toStdString();
        // The added newline imitates what git prints, so splitting must ignore it, and composing
        // the split parts again must give back the exact message.
        const CommitDraft back = splitCommitMessage(message + "\n");
        // The summary comes back trimmed because composition trimmed it; the description is
        // checked only through the round trip on the next line.
        EXPECT_EQ(back.summary, c.summary.trimmed());
        EXPECT_EQ(composeCommitMessage(back.summary, back.description), message);
    }
    // A subject paragraph of several lines reads as git shows it: one line.
    const CommitDraft wrapped = splitCommitMessage("first half\nsecond half\n\nbody\n");
    EXPECT_EQ(wrapped.summary, "first half second half");
    EXPECT_EQ(wrapped.description, "body");
}

TEST(Commit, TheMessageReachesGitExactlyThroughAFileThatIsRemovedAfterwards)
{
    // Each commit runs with TMPDIR pointing here, so any message file the service writes is
    // created in this directory and can be checked for removal afterwards.
    QTemporaryDir temporary;
    auto service = makeService();
    struct Case {
        QString summary;
        QString description;
    };
    // The summaries start with dashes or hold shell syntax, quotes, backslashes and a line
    // starting with '#'. Each must reach git as plain message text, so every line, the '#' one
    // included, must be in the stored message.
    const Case cases[] = {
        {"-n looks like an option", ""},
        {"--amend is not an option here", "-m neither\n--no-verify neither"},
        {"Многострочное сообщение ✓", "Первая строка описания\n\n  с отступом\n# not a comment to git\tкрай"},
        {"Summary only $(touch pwned) `id`", "'quotes' \"double\" \\ backslash"},
    };
    for (const Case &c : cases) {
        TempRepo repo;
        repo.write("a.txt", c.summary.toUtf8()).add("a.txt");
        const QString message = composeCommitMessage(c.summary, c.description);
        GitResult result;
        {
            ScopedEnv env;
            env.set("TMPDIR", QFile::encodeName(temporary.path()));
            result = await(service->commit(repo.path(), message));
        }
        ASSERT_EQ(result.exitCode, 0) << result.message().toStdString();
        EXPECT_EQ(storedMessage(repo), message);
        // The backtick and $( ) text must never be run by a shell; a file named pwned in the
        // repository would show that it was.
        EXPECT_FALSE(repo.exists("pwned"));
        // Hidden entries count too, so a dot-named leftover file also fails the check; the
        // streamed list names whatever remained.
        EXPECT_TRUE(QDir(temporary.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
    }
}

TEST(Commit, AmendReplacesTheLastCommitAndItsMessageLoadsBack)
{
    auto service = makeService();
    TempRepo repo;
    // Two commits: the base, then one with a summary and a body, so HEAD~1 is the commit the amend
    // must keep as parent.
    repo.write("a.txt", "1\n").commit("base").write("b.txt", "b\n").commit("Add b\n\nwhy b matters");
    const QString base = repo.rev("HEAD~1");
    const QString replaced = repo.head();

    // The last commit's message splits into its summary and its body paragraph, ready to be edited
    // and committed again.
    const QString last = await(service->lastCommitMessage(repo.path()));
    const CommitDraft draft = splitCommitMessage(last);
    EXPECT_EQ(draft.summary, "Add b");
    EXPECT_EQ(draft.description, "why b matters");

    repo.write("c.txt", "c\n").add("c.txt");
    const QString message = composeCommitMessage("Add b and c", draft.description + "\nand c too");
    // The third argument asks for an amend, so HEAD is replaced rather than extended. The count
    // stays at 2 and the parent stays the base, while the new tree adds c.txt to the files already
    // committed.
    const GitResult result = await(service->commit(repo.path(), message, true));
    ASSERT_EQ(result.exitCode, 0) << result.message().toStdString();
    EXPECT_NE(repo.head(), replaced);
    EXPECT_EQ(repo.rev("HEAD~1"), base);
    EXPECT_EQ(repo.git({"rev-list", "--count", "HEAD"}).trimmed(), "2");
    EXPECT_EQ(storedMessage(repo), message);
    EXPECT_EQ(repo.git({"ls-tree", "--name-only", "HEAD"}).split('\n', Qt::SkipEmptyParts),
        (QStringList {"a.txt", "b.txt", "c.txt"}));

    TempRepo empty;
    // A repository with no commits has no last message, and the service reports this by throwing
    // GitError.
    EXPECT_THROW(await(service->lastCommitMessage(empty.path())), GitError);
}

TEST(Commit, HeadOnUpstreamIsToldApartFromLocalOnlyCommits)
{
    auto service = makeService();
    RepoWithOrigin remote;
    TempRepo &repo = *remote.repo;
    // In a fresh clone HEAD equals its upstream, so the answer is true. After a local commit it is
    // false. With no upstream set it is an empty optional, not false.
    EXPECT_EQ(await(service->headIsOnUpstream(repo.path())), std::optional<bool>(true));
    repo.write("local.txt", "l\n").commit("local only");
    EXPECT_EQ(await(service->headIsOnUpstream(repo.path())), std::optional<bool>(false));
    repo.git({"branch", "--unset-upstream"});
    EXPECT_EQ(await(service->headIsOnUpstream(repo.path())), std::nullopt);
}

TEST(Commit, AHookThatRejectsTheCommitIsHeardInTheResult)
{
    auto service = makeService();
    struct Case {
        QString hook;
        QByteArray script;
        QString said;
    };
    // pre-commit prints to stdout and commit-msg to stderr, and both texts must appear in the
    // result message. commit-msg reads the message file git passes as $1, so its output also shows
    // that "Add a" reached the hook.
    const Case cases[] = {
        {"pre-commit", "#!/bin/sh\necho 'lint: trailing blanks in a.txt'\nexit 1\n", "lint: trailing blanks in a.txt"},
        {"commit-msg", "#!/bin/sh\necho \"ticket number missing in $(head -n1 \"$1\")\" >&2\nexit 1\n",
            "ticket number missing in Add a"},
    };
    for (const Case &c : cases) {
        TempRepo repo;
        repo.write("base.txt", "b\n").commit("base");
        writeHook(repo, c.hook, c.script);
        repo.write("a.txt", "a \n").add("a.txt");
        const QString head = repo.head();
        const GitResult result = await(service->commit(repo.path(), "Add a"));
        EXPECT_NE(result.exitCode, 0) << c.hook.toStdString();
        EXPECT_TRUE(result.message().contains(c.said)) << result.message().toStdString();
        // A rejected commit leaves HEAD where it was.
        EXPECT_EQ(repo.head(), head);
    }
}

TEST(Commit, ASigningSetupSignsTheCommitAsGitWould)
{
    auto service = makeService();
    TempRepo repo;
    repo.write("base.txt", "b\n").commit("base");
    // A stand-in for gpg that answers the way git expects a signer to.
    const QString signer = repo.file("fake-gpg.sh");
    {
        QFile file(signer);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\ncat >/dev/null\nprintf '\\n[GNUPG:] SIG_CREATED D 1 8 00 1700000000 FAKE\\n' >&2\n"
                   "printf -- '-----BEGIN PGP SIGNATURE-----\\n\\nZmFrZQ==\\n-----END PGP SIGNATURE-----\\n'\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser));
    }
    // With commit.gpgsign on, git runs gpg.program for each commit. The script above discards its
    // input and prints a status line and an armoured block, which git stores as the gpgsig header
    // checked below.
    repo.git({"config", "commit.gpgsign", "true"});
    repo.git({"config", "gpg.program", signer});
    repo.git({"config", "user.signingkey", "FAKE"});
    repo.write("a.txt", "a\n").add("a.txt");
    const GitResult result = await(service->commit(repo.path(), "Signed change"));
    ASSERT_EQ(result.exitCode, 0) << result.message().toStdString();
    EXPECT_TRUE(repo.git({"cat-file", "commit", "HEAD"}).contains("gpgsig -----BEGIN PGP SIGNATURE-----"));
}
