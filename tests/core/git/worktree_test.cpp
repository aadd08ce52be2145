/*
 * Exercises the git service's staging, unstaging, per-file diff and commit calls against throwaway
 * repositories, plus the preview that worktree::untrackedFileDiff builds for files git does not
 * track. Each test builds a repository through TempRepo, runs one service call through await, and
 * then checks the outcome with `git status --porcelain`, the repository's log or the returned diff
 * text. The untracked-file tests pin the exact preview text, and they also check the messages that
 * replace it for empty, oversized, binary, symlinked and vanished files.
 */
#include "core/git/git_service.h"
#include "core/git/worktree.h"
#include "support/await.h"
#include "support/qt_printers.h"
#include "support/temp_repo.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// `status --porcelain` lines, untracked files one by one.
QStringList statusOf(TempRepo &repo)
{
    return repo.git({"status", "--porcelain=v1", "--untracked-files=all"}).split('\n', Qt::SkipEmptyParts);
}

// The final line of a preview that was cut short; the long.txt case expects it right after the
// 1000th added line.
const QString kPreviewLimited = "… предпросмотр ограничен 1000 строками";

} // namespace

TEST(Worktree, PathsThatLookLikeOptionsAreStagedUnstagedAndDiffedAsPaths)
{
    auto service = makeService();
    // Each name is one that git could read as an option, a lone dash or a glob. If "*.txt" were
    // read as a pattern it would also match spare.txt, and the expected status would then show
    // that file staged.
    for (const QString path : {"-n.txt", "--force", "-", "*.txt"}) {
        TempRepo repo;
        repo.write("keep.txt", "kept\n").commit("base");
        // An untracked neighbour shows whether a path was read as a pattern.
        repo.write(path, "new\n").write("spare.txt", "spare\n");

        GitResult result = await(service->stageFile(repo.path(), path));
        ASSERT_EQ(result.exitCode, 0) << path.toStdString() << ": " << result.message().toStdString();
        EXPECT_EQ(statusOf(repo), (QStringList {"A  " + path, "?? spare.txt"})) << path.toStdString();

        // "A " is the status code of a newly added file, so the whole file is expected on the
        // staged side and nothing on the unstaged side.
        const GitFileDiff diff = await(service->diffFile(repo.path(), GitChange {path, "A ", std::nullopt}));
        EXPECT_TRUE(diff.stagedDiff.contains("+++ b/" + path + "\n")) << diff.stagedDiff.toStdString();
        EXPECT_TRUE(diff.unstagedDiff.isEmpty());
        EXPECT_FALSE(diff.untracked);

        // Unstaging a brand-new file has to leave it untracked in the worktree, not delete it.
        result = await(service->unstageFile(repo.path(), path));
        ASSERT_EQ(result.exitCode, 0) << path.toStdString() << ": " << result.message().toStdString();
        EXPECT_EQ(statusOf(repo), (QStringList {"?? " + path, "?? spare.txt"})) << path.toStdString();
    }
}

TEST(Worktree, WithoutCommitsUnstagingOnlyEmptiesTheIndex)
{
    auto service = makeService();
    TempRepo repo;
    repo.write("a.txt", "a\n").write("dir/b.txt", "b\n").write("-c.txt", "c\n").addAll();

    EXPECT_EQ(await(service->unstageFile(repo.path(), "-c.txt")).exitCode, 0);
    EXPECT_EQ(statusOf(repo), (QStringList {"A  a.txt", "A  dir/b.txt", "?? -c.txt"}));

    EXPECT_EQ(await(service->unstageAll(repo.path())).exitCode, 0);
    // Porcelain output is sorted by path, which is why "-c.txt" comes first here.
    EXPECT_EQ(statusOf(repo), (QStringList {"?? -c.txt", "?? a.txt", "?? dir/b.txt"}));
    EXPECT_EQ(repo.read("dir/b.txt"), "b\n");
}

TEST(Worktree, StageAllThenUnstageAllWithHead)
{
    auto service = makeService();
    TempRepo repo;
    repo.write("edit.txt", "1\n").write("gone.txt", "x\n").commit("base");
    repo.write("edit.txt", "2\n").remove("gone.txt").write("new/file.txt", "n\n");

    // stageAll has to pick up the edit, the deletion and the file in a new directory in one call.
    EXPECT_EQ(await(service->stageAll(repo.path())).exitCode, 0);
    EXPECT_EQ(statusOf(repo), (QStringList {"M  edit.txt", "D  gone.txt", "A  new/file.txt"}));

    EXPECT_EQ(await(service->unstageAll(repo.path())).exitCode, 0);
    // After unstageAll the same three changes move to the worktree column: " M", " D" and
    // untracked.
    EXPECT_EQ(statusOf(repo), (QStringList {" M edit.txt", " D gone.txt", "?? new/file.txt"}));
}

TEST(Worktree, UnstagingTheNewPathOfARenameRestoresBothPaths)
{
    auto service = makeService();
    TempRepo repo;
    repo.write("old.txt", "content\n").write("other.txt", "o\n").commit("base");
    repo.git({"mv", "old.txt", "new.txt"});
    repo.write("other.txt", "changed\n").add("other.txt");

    // Unstaging only the new name of a rename puts old.txt back in the index, where it now shows
    // as deleted in the worktree. new.txt becomes untracked, and the staged edit to other.txt is
    // left alone.
    EXPECT_EQ(await(service->unstageFile(repo.path(), "new.txt")).exitCode, 0);
    EXPECT_EQ(statusOf(repo), (QStringList {" D old.txt", "M  other.txt", "?? new.txt"}));
}

TEST(Worktree, RenameWithUnstagedEditsDiffsBothPaths)
{
    auto service = makeService();
    TempRepo repo;
    repo.write("old.txt", "one\ntwo\nthree\nfour\n").commit("base");
    repo.git({"mv", "old.txt", "new.txt"});
    repo.write("new.txt", "one\ntwo\nthree\nfour\nfive\n");

    // "RM" together with the original path old.txt asks for both sides: the staged side is the
    // rename, and the unstaged side is the appended line.
    const GitFileDiff diff = await(service->diffFile(repo.path(), GitChange {"new.txt", "RM", QString("old.txt")}));
    EXPECT_TRUE(diff.stagedDiff.contains("rename from old.txt\nrename to new.txt")) << diff.stagedDiff.toStdString();
    EXPECT_TRUE(diff.unstagedDiff.contains("+five")) << diff.unstagedDiff.toStdString();
}

TEST(Worktree, DiffFailureRaisesGitsMessage)
{
    auto service = makeService();
    TempRepo repo;
    // Overwriting .git/index makes git itself fail, so diffFile must throw a GitError that carries
    // git's own message instead of returning an empty diff.
    repo.write("a.txt", "1\n").commit("base").write("a.txt", "2\n").write(".git/index", "not an index");
    try {
        await(service->diffFile(repo.path(), GitChange {"a.txt", " M", std::nullopt}));
        FAIL() << "diffFile with a broken index succeeded";
    } catch (const GitError &error) {
        EXPECT_TRUE(error.message().contains("index")) << error.message().toStdString();
    }
}

TEST(Worktree, CommitKeepsTheMessageAsOneArgument)
{
    auto service = makeService();
    TempRepo repo;
    repo.write("a.txt", "a\n").add("a.txt");

    // The message starts with "--amend" and spans paragraphs. It must reach git as one argument
    // and come back unchanged in the log.
    const QString message = "--amend fixes\n\nsecond paragraph";
    EXPECT_EQ(await(service->commit(repo.path(), message)).exitCode, 0);
    EXPECT_EQ(repo.git({"log", "-1", "--format=%B"}).trimmed(), message);

    // With nothing staged, git refuses the commit, and the result must still carry a non-zero code
    // and git's explanation.
    const GitResult nothing = await(service->commit(repo.path(), "again"));
    EXPECT_NE(nothing.exitCode, 0);
    EXPECT_FALSE(nothing.message().isEmpty());
}

TEST(UntrackedFileDiff, PreviewsOrExplains)
{
    TempRepo repo;
    QByteArray lines1500;
    for (int i = 1; i <= 1500; ++i)
        lines1500 += "line " + QByteArray::number(i) + "\n";
    repo.write("long.txt", lines1500);
    repo.write("empty.txt", "");
    repo.write("two.txt", "a\n\nb");
    // 1048576 bytes is exactly 1 MiB and is still previewed, while one byte more (over.txt) is
    // refused.
    repo.write("exact.txt", QByteArray(1048576, 'x'));
    repo.write("over.txt", QByteArray(1048577, 'x'));
    // These bytes are not text, so the preview must report a binary file.
    repo.write("image.png", QByteArray("\x89PNG\r\n\x1a\n\xff\xfe", 10));
    // link.txt points at a real file and dangling.txt at a missing one. Both are symlinks, but
    // only the dangling one is reported as gone.
    QFile::link(repo.file("two.txt"), repo.file("link.txt"));
    QFile::link(repo.file("nowhere.txt"), repo.file("dangling.txt"));

    struct Case {
        const char *path;
        QString expected;
    };
    // An empty file gives an empty string. two.txt has no final newline and still counts as 3
    // lines ("a", "", "b"), with no extra marker appended.
    const Case exact[] = {
        {"empty.txt", ""},
        {"two.txt", "--- /dev/null\n+++ b/two.txt\n@@ -0,0 +1,3 @@\n+a\n+\n+b"},
        {"over.txt", "Файл больше 1 МБ. Для безопасности предпросмотр большого нового файла отключён."},
        {"image.png", "Бинарный файл — текстовый diff недоступен."},
        {"link.txt", "Символическая ссылка — текстовый diff недоступен."},
        {"dangling.txt", "Файл уже перемещён или удалён."},
        {"missing.txt", "Файл уже перемещён или удалён."},
    };
    for (const Case &c : exact)
        EXPECT_EQ(worktree::untrackedFileDiff(repo.path(), c.path), c.expected) << c.path;

    const QStringList longDiff = worktree::untrackedFileDiff(repo.path(), "long.txt").split('\n');
    // The 3 header lines, then the 1000 previewed lines, then the limit notice.
    ASSERT_EQ(longDiff.size(), 3 + 1000 + 1);
    // The hunk header still counts all 1500 lines, even though only 1000 are shown.
    EXPECT_EQ(longDiff.at(2), "@@ -0,0 +1,1500 @@");
    EXPECT_EQ(longDiff.at(3), "+line 1");
    EXPECT_EQ(longDiff.at(1002), "+line 1000");
    EXPECT_EQ(longDiff.last(), kPreviewLimited);

    const QString exactDiff = worktree::untrackedFileDiff(repo.path(), "exact.txt");
    // Because the 1 MiB of x has no newline, the whole file is a single line, "+1,1".
    EXPECT_TRUE(exactDiff.startsWith("--- /dev/null\n+++ b/exact.txt\n@@ -0,0 +1,1 @@\n+xxx"));
}

TEST(UntrackedFileDiff, DiffFileUsesItForUntrackedChanges)
{
    auto service = makeService();
    TempRepo repo;
    repo.write("-new.txt", "hello\n");
    const GitFileDiff diff = await(service->diffFile(repo.path(), GitChange {"-new.txt", "??", std::nullopt}));
    EXPECT_TRUE(diff.untracked);
    EXPECT_TRUE(diff.stagedDiff.isEmpty());
    EXPECT_EQ(diff.unstagedDiff, "--- /dev/null\n+++ b/-new.txt\n@@ -0,0 +1,1 @@\n+hello");
}
