#include "core/git/git_service.h"
#include "support/await.h"
#include "support/qt_printers.h"
#include "support/temp_repo.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

TEST(CommitGraph, FoundAsOneFileOrAsASplitChainAndNeverForAFolderOutsideGit)
{
    auto service = makeService();
    struct Case {
        const char *name;
        QStringList write; // arguments after "commit-graph write"; empty: none written
        bool expected;
    };
    const Case cases[] = {
        {"none", {}, false},
        {"single file", {"--reachable"}, true},
        {"split chain", {"--reachable", "--split"}, true},
    };
    for (const Case &c : cases) {
        TempRepo repo;
        repo.write("sub/a.txt", "a\n").commit("first").write("sub/b.txt", "b\n").commit("second");
        if (!c.write.isEmpty())
            repo.git(QStringList {"commit-graph", "write"} + c.write);
        EXPECT_EQ(await(service->hasCommitGraph(repo.path())), std::optional<bool>(c.expected)) << c.name;
        // From a folder inside the work tree git names the files relative to it.
        EXPECT_EQ(await(service->hasCommitGraph(repo.file("sub"))), std::optional<bool>(c.expected)) << c.name;
    }

    TempRepo plain(TempRepo::Kind::Empty);
    EXPECT_EQ(await(service->hasCommitGraph(plain.path())), std::nullopt);
}

TEST(CommitGraph, WrittenFromALinkedWorktreeServesTheMainOneToo)
{
    auto service = makeService();
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    QTemporaryDir outside;
    const QString linked = outside.filePath("linked");
    repo.git({"worktree", "add", "-q", "-b", "side", "--", linked});
    EXPECT_EQ(await(service->hasCommitGraph(linked)), std::optional<bool>(false));

    const GitResult written = await(service->writeCommitGraph(linked));
    ASSERT_TRUE(written.ok()) << written.message().toStdString();
    // The file lies beside the shared objects, not in the worktree's own folder.
    EXPECT_TRUE(QFileInfo(repo.file(".git/objects/info/commit-graph")).isFile());
    EXPECT_EQ(await(service->hasCommitGraph(linked)), std::optional<bool>(true));
    EXPECT_EQ(await(service->hasCommitGraph(repo.path())), std::optional<bool>(true));
    // Everything git reads from the graph agrees with the objects.
    EXPECT_EQ(repo.tryGit({"commit-graph", "verify"}).exitCode, 0);
}
