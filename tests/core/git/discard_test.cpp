#include "core/git/git_service.h"
#include "support/await.h"
#include "support/file_bytes.h"
#include "support/qt_printers.h"
#include "support/scoped_env.h"
#include "support/temp_repo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// A private home with a desktop trash in it (or, with `trash` false, a data
// folder that cannot hold one), and a folder for the copies.
struct DiscardPlace {
    QTemporaryDir home;
    ScopedEnv env;
    discard::BackupPlace place;
    explicit DiscardPlace(bool trash = true)
    {
        env.set("HOME", QFile::encodeName(home.path()));
        QDir(home.path()).mkpath("data");
        if (trash) {
            env.set("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
        } else {
            QFile blocker(home.filePath("data/not-a-folder"));
            EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
            env.set("XDG_DATA_HOME", QFile::encodeName(home.filePath("data/not-a-folder/share")));
        }
        place.parentFolder = home.filePath("settings/discarded");
        place.folderName = "Discarded from demo 2026-01-02 03-04-05";
    }
    QString trashed(const QString &name) const { return home.filePath("data/Trash/files/" + name); }
};

QList<GitChange> changesOf(GitService &service, const QString &path)
{
    return await(service.load(path)).changes;
}

} // namespace

TEST(Discard, EveryKindOfChangeGoesBackToHeadAndWhatWentIsInTheTrash)
{
    DiscardPlace where;
    auto service = makeService();
    TempRepo repo;
    repo.write("edited.txt", "base\n").write("staged.txt", "base\n").write("both.txt", "base\n");
    repo.write("gone.txt", "kept by git\n").write("old name.txt", "renamed\n").commit("base");
    repo.write("edited.txt", "edited\n");
    repo.write("staged.txt", "staged\n").add("staged.txt");
    repo.write("both.txt", "staged part\n").add("both.txt").write("both.txt", "working part\n");
    repo.remove("gone.txt");
    repo.git({"mv", "old name.txt", "new name.txt"});
    repo.write("added.txt", "added\n").add("added.txt");
    repo.write("-untracked.txt", "only here\n");

    const QList<GitChange> changes = changesOf(*service, repo.path());
    ASSERT_EQ(changes.size(), 7);
    const discard::Outcome outcome = await(service->discardChanges(repo.path(), changes, where.place));
    ASSERT_EQ(outcome.result.exitCode, 0) << outcome.result.message().toStdString();

    EXPECT_TRUE(repo.git({"status", "--porcelain=v1", "--untracked-files=all"}).trimmed().isEmpty());
    EXPECT_EQ(repo.read("both.txt"), "base\n");
    EXPECT_EQ(repo.read("gone.txt"), "kept by git\n");
    EXPECT_TRUE(repo.exists("old name.txt"));
    EXPECT_FALSE(repo.exists("new name.txt"));
    EXPECT_FALSE(repo.exists("added.txt"));

    // One dated folder with every discarded content, and the untracked file
    // in the trash as itself, where the trash can put it back.
    EXPECT_TRUE(outcome.keptFolder.isEmpty()) << outcome.keptFolder.toStdString();
    ASSERT_EQ(outcome.trashItems, (QStringList {where.place.folderName, "-untracked.txt"}));
    const QString kept = where.trashed(where.place.folderName);
    EXPECT_EQ(readFile(kept + "/edited.txt"), "edited\n");
    EXPECT_EQ(readFile(kept + "/staged.txt"), "staged\n");
    EXPECT_EQ(readFile(kept + "/both.txt"), "working part\n");
    EXPECT_EQ(readFile(kept + "/both.staged.txt"), "staged part\n");
    EXPECT_EQ(readFile(kept + "/new name.txt"), "renamed\n");
    EXPECT_EQ(readFile(kept + "/added.txt"), "added\n");
    EXPECT_EQ(readFile(where.trashed("-untracked.txt")), "only here\n");
    EXPECT_TRUE(readFile(where.home.filePath("data/Trash/info/-untracked.txt.trashinfo"))
                    .contains(QFile::encodeName(repo.path()) + "/-untracked.txt"));
    EXPECT_FALSE(QDir(where.place.parentFolder).exists(where.place.folderName));
}

TEST(Discard, WithoutATrashTheCopiesStayInTheDatedFolder)
{
    DiscardPlace where(false);
    auto service = makeService();
    TempRepo repo;
    repo.write("sub/a.txt", "base\n").commit("base");
    repo.write("sub/a.txt", "mine\n").write("sub/new.txt", "new\n");
    // A folder of that name is already there from an earlier discard.
    ASSERT_TRUE(QDir().mkpath(where.place.parentFolder + "/" + where.place.folderName));

    const discard::Outcome outcome
        = await(service->discardChanges(repo.path(), changesOf(*service, repo.path()), where.place));
    ASSERT_EQ(outcome.result.exitCode, 0) << outcome.result.message().toStdString();
    EXPECT_TRUE(outcome.trashItems.isEmpty());
    EXPECT_EQ(outcome.keptFolder, where.place.parentFolder + "/" + where.place.folderName + " (2)");
    EXPECT_EQ(readFile(outcome.keptFolder + "/sub/a.txt"), "mine\n");
    EXPECT_EQ(readFile(outcome.keptFolder + "/sub/new.txt"), "new\n");
    EXPECT_EQ(repo.read("sub/a.txt"), "base\n");
    EXPECT_FALSE(repo.exists("sub/new.txt"));
}

TEST(Discard, AConflictedFileIsRefusedAndNothingIsTouched)
{
    DiscardPlace where;
    auto service = makeService();
    TempRepo repo;
    repo.write("c.txt", "base\n").commit("base").checkoutNew("other");
    repo.write("c.txt", "other\n").commit("other").checkout("main");
    repo.write("c.txt", "main\n").commit("main side").write("edited.txt", "edited\n");
    EXPECT_NE(repo.tryGit({"merge", "other"}).exitCode, 0);
    const QByteArray conflicted = repo.read("c.txt");

    const QList<GitChange> changes = changesOf(*service, repo.path());
    const discard::Outcome outcome = await(service->discardChanges(repo.path(), changes, where.place));
    EXPECT_NE(outcome.result.exitCode, 0);
    EXPECT_TRUE(outcome.result.message().contains("c.txt")) << outcome.result.message().toStdString();
    EXPECT_EQ(repo.read("c.txt"), conflicted);
    EXPECT_EQ(repo.read("edited.txt"), "edited\n");
    EXPECT_FALSE(QDir(where.home.filePath("data/Trash")).exists());
}

TEST(Discard, BeforeTheFirstCommitNewFilesGoAndAreKept)
{
    DiscardPlace where;
    auto service = makeService();
    TempRepo repo;
    repo.write("first.txt", "first\n").add("first.txt");
    const discard::Outcome outcome
        = await(service->discardChanges(repo.path(), changesOf(*service, repo.path()), where.place));
    ASSERT_EQ(outcome.result.exitCode, 0) << outcome.result.message().toStdString();
    EXPECT_FALSE(repo.exists("first.txt"));
    EXPECT_EQ(readFile(where.trashed(where.place.folderName) + "/first.txt"), "first\n");
}
