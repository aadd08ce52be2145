/*
 * Checks that discarding changes asks first, moves a copy of the lost content into a desktop trash
 * kept under a private home folder, and then restores the file. Conflicted files and files of an
 * unfinished merge are refused with their own messages, without asking and without touching the
 * files or the trash.
 */
#include "flow_fixture.h"

#include "support/file_bytes.h"

#include "core/localization/localization.h"

#include <QDir>
#include <QFile>

using namespace corvane;
using namespace corvane::test;

namespace {

// A home of the test's own, with a desktop trash in its data folder.
struct PrivateTrash {
    QTemporaryDir home;
    ScopedEnv env;
    // Pointing `HOME` and `XDG_DATA_HOME` at the temporary folder puts the desktop trash at
    // `data/Trash`, so nothing lands in the real user's trash.
    PrivateTrash()
    {
        env.set("HOME", QFile::encodeName(home.path()));
        env.set("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    }
    // The folder in which trashed items land.
    QString files() const { return home.filePath("data/Trash/files"); }
};

// Returns a reference into the current change list, valid only until the next reload replaces that
// list. A missing path records a failure and returns a static empty change.
const GitChange &changeAt(const FlowFixture &f, const QString &path)
{
    for (const GitChange &change : f.state->repository()->changes)
        if (change.path == path)
            return change;
    ADD_FAILURE() << "no change " << path.toStdString();
    static const GitChange none;
    return none;
}

} // namespace

TEST(DiscardFlow, AFileIsDiscardedOnlyAfterTheQuestionAndIsFoundInTheTrash)
{
    PrivateTrash trash;
    TempRepo repo;
    repo.write("a.txt", "base\n").write("b.txt", "base\n").commit("base");
    repo.write("a.txt", "lost work\n").write("b.txt", "other work\n");
    FlowFixture f;
    f.open(repo.path());

    // The scripted answer is no, so `discardFile` returns false, the file keeps its edit, and
    // exactly one question is recorded.
    f.prompts.proceed = {false};
    EXPECT_FALSE(await(f.state->discardFile(changeAt(f, "a.txt"))));
    EXPECT_EQ(repo.read("a.txt"), "lost work\n");
    ASSERT_EQ(f.prompts.featureQuestions.size(), 1);
    EXPECT_EQ(f.prompts.featureQuestions.first().message,
        "Изменения файла «a.txt» будут отброшены. Их копия будет сохранена в корзине.");

    f.prompts.proceed = {true};
    EXPECT_TRUE(await(f.state->discardFile(changeAt(f, "a.txt"))));
    EXPECT_EQ(repo.read("a.txt"), "base\n");
    EXPECT_EQ(repo.read("b.txt"), "other work\n");
    // One trash entry is expected: a folder named after the repository that holds `a.txt` with the
    // lost content, while `b.txt` stays untouched.
    const QStringList items = QDir(trash.files()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(items.size(), 1);
    EXPECT_TRUE(items.first().contains(f.state->repository()->name)) << items.first().toStdString();
    EXPECT_EQ(readFile(trash.files() + "/" + items.first() + "/a.txt"), "lost work\n");
    EXPECT_FALSE(f.state->statusIsError());
    EXPECT_TRUE(f.state->statusMessage().endsWith(items.first())) << f.state->statusMessage().toStdString();
    // Localizing the message to English changes it, so the status line is not already in English.
    EXPECT_NE(AppLanguage::localize(f.state->statusMessage(), Language::English), f.state->statusMessage());
}

TEST(DiscardFlow, DiscardAllNamesEveryFileAndKeepsThemAll)
{
    PrivateTrash trash;
    TempRepo repo;
    repo.write("a.txt", "base\n").commit("base");
    repo.write("a.txt", "edited\n").write("new.txt", "new\n");
    FlowFixture f;
    f.open(repo.path());
    f.prompts.proceed = {true};
    EXPECT_TRUE(await(f.state->discardAll()));
    ASSERT_EQ(f.prompts.featureQuestions.size(), 1);
    // The question's detail names every changed file, one per line, in this order.
    EXPECT_EQ(f.prompts.featureQuestions.first().detail, QString("a.txt\nnew.txt"));
    EXPECT_TRUE(f.state->repository()->clean);
    // The untracked `new.txt` lands directly at the top level of the trash.
    EXPECT_EQ(readFile(trash.files() + "/new.txt"), "new\n");
    EXPECT_TRUE(f.state->statusMessage().contains("new.txt")) << f.state->statusMessage().toStdString();
}

TEST(DiscardFlow, ConflictedFilesAndFilesOfAnUnfinishedMergeAreRefused)
{
    PrivateTrash trash;
    TempRepo repo;
    repo.write("c.txt", "base\n").write("d.txt", "base\n").commit("base");
    // `c.txt` conflicts, while `d.txt` merges cleanly from `other`, so the merge stops in progress
    // with one conflicted and one merged file.
    repo.checkoutNew("other").write("c.txt", "other\n").write("d.txt", "other\n").commit("other").checkout("main");
    repo.write("c.txt", "main\n").commit("main side");
    EXPECT_NE(repo.tryGit({"merge", "other"}).exitCode, 0);
    const QByteArray conflicted = repo.read("c.txt");
    FlowFixture f;
    f.open(repo.path());

    struct Case {
        QString path;
        QString says;
    };
    const Case cases[] = {
        {"c.txt", "Изменения файла «c.txt» не отброшены: в нём конфликт. Разрешите его в редакторе конфликтов."},
        {"d.txt", "Изменения файла «d.txt» не отброшены: идёт слияние или откат. Завершите или прервите его."},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(await(f.state->discardFile(changeAt(f, c.path))));
        EXPECT_TRUE(f.state->statusIsError());
        EXPECT_EQ(f.state->statusMessage(), c.says);
    }
    // Discarding everything during the merge is refused with its own message.
    EXPECT_FALSE(await(f.state->discardAll()));
    EXPECT_EQ(f.state->statusMessage(), "discardingIsNotPossibleDuringAMergeOrRevert");
    // Nothing was asked, both files keep their content, and the trash folder was never created.
    EXPECT_TRUE(f.prompts.asked.isEmpty()) << f.prompts.asked.join(", ").toStdString();
    EXPECT_EQ(repo.read("c.txt"), conflicted);
    EXPECT_EQ(repo.read("d.txt"), "other\n");
    EXPECT_FALSE(QDir(trash.files()).exists());
}
