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

namespace {

// A repository with one commit and a worktree linked to it outside it.
struct WithLinkedWorktree {
    TempRepo repo;
    QTemporaryDir outside;
    QString linked = outside.filePath("linked");

    WithLinkedWorktree()
    {
        repo.write("a.txt", "a\n").commit("first");
        repo.git({"worktree", "add", "-q", "-b", "side", "--", linked});
    }
};

} // namespace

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
    WithLinkedWorktree w;
    TempRepo &repo = w.repo;
    const QString &linked = w.linked;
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

TEST(ManyFiles, OfferedForAHugeRepositoryOnlyWhileTheSettingIsOff)
{
    auto service = makeService();
    constexpr qint64 anyIndex = 1; // every repository with an index is huge
    constexpr qint64 noIndex = qint64(1) << 40; // none is
    struct Case {
        const char *name;
        const char *setting; // written with `git config`; nullptr: unset
        qint64 limit;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {"unset", nullptr, anyIndex, true},
        {"set to true", "true", anyIndex, false},
        {"set to true in another spelling", "yes", anyIndex, false},
        {"set to false", "false", anyIndex, true},
        {"unset but small", nullptr, noIndex, false},
        {"not a boolean", "sometimes", anyIndex, std::nullopt},
    };
    for (const Case &c : cases) {
        TempRepo repo;
        repo.write("sub/a.txt", "a\n").commit("first");
        if (c.setting)
            repo.git({"config", "feature.manyFiles", c.setting});
        EXPECT_EQ(await(service->isHugeWithoutManyFiles(repo.path(), c.limit)), c.expected) << c.name;
        // From a folder inside the work tree git names the index relative to it.
        EXPECT_EQ(await(service->isHugeWithoutManyFiles(repo.file("sub"), c.limit)), c.expected) << c.name;
    }

    // The index's own size decides: just below it the repository is not huge.
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    const qint64 indexSize = QFileInfo(repo.file(".git/index")).size();
    ASSERT_GT(indexSize, 0);
    EXPECT_EQ(await(service->isHugeWithoutManyFiles(repo.path(), indexSize)), std::optional<bool>(true));
    EXPECT_EQ(await(service->isHugeWithoutManyFiles(repo.path(), indexSize + 1)), std::optional<bool>(false));

    TempRepo plain(TempRepo::Kind::Empty);
    EXPECT_EQ(await(service->isHugeWithoutManyFiles(plain.path(), anyIndex)), std::nullopt);
}

TEST(ManyFiles, EnablingSetsOnlyTheRepositorysOwnConfigurationAndServesItsLinkedWorktrees)
{
    auto service = makeService();
    WithLinkedWorktree w;
    TempRepo &repo = w.repo;
    const QString &linked = w.linked;
    const QString head = repo.git({"rev-parse", "HEAD"});

    const GitResult enabled = await(service->enableManyFiles(linked));
    ASSERT_TRUE(enabled.ok()) << enabled.message().toStdString();
    EXPECT_EQ(repo.git({"config", "--local", "--type=bool", "--get", "feature.manyFiles"}).trimmed(), "true");
    EXPECT_EQ(await(service->isHugeWithoutManyFiles(repo.path(), 1)), std::optional<bool>(false));
    EXPECT_EQ(await(service->isHugeWithoutManyFiles(linked, 1)), std::optional<bool>(false));
    // History and work tree are as they were.
    EXPECT_EQ(repo.git({"rev-parse", "HEAD"}), head);
    EXPECT_TRUE(repo.git({"status", "--porcelain"}).isEmpty());
}
