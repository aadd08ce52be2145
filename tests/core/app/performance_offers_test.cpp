#include "core/app/performance_offers.h"
#include "support/await.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

TEST(PerformanceOffers, ARefusalIsKeptForTheRepositoryHoweverItsPathIsSpelled)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath("work/repo");
    const QString repository = QDir(root.filePath("work/repo")).canonicalPath();
    ASSERT_TRUE(QFile::link(root.filePath("work"), root.filePath("shortcut")));
    // The settings folder does not exist yet: the first refusal creates it.
    const PerformanceOffers offers(root.filePath("settings"));

    EXPECT_FALSE(offers.declined(repository));
    ASSERT_TRUE(await(offers.decline(root.filePath("shortcut/repo/"))));
    for (const QString &spelling : {repository, root.filePath("shortcut/repo"), root.filePath("work/./repo")})
        EXPECT_TRUE(offers.declined(spelling)) << spelling.toStdString();
    EXPECT_FALSE(offers.declined(root.filePath("work")));

    // A second refusal, from a later run with a fresh store, adds nothing twice.
    ASSERT_TRUE(await(PerformanceOffers(root.filePath("settings")).decline(repository)));
    EXPECT_EQ(offers.declinedRepositories(), QStringList {repository});
    // Nothing but that file is written into the settings folder.
    EXPECT_EQ(QDir(root.filePath("settings")).entryList(QDir::Files | QDir::Hidden),
        QStringList {QString::fromLatin1(PerformanceOffers::fileName)});
}

TEST(PerformanceOffers, ABrokenFileDeclinesNothingAndIsReplacedByTheNextRefusal)
{
    struct Case {
        const char *name;
        QByteArray content;
        QStringList kept; // what survives of it
    };
    const Case cases[] = {
        {"not JSON", "{\"declinedCommitGraph\": [", {}},
        {"not an object", "[\"/a\"]", {}},
        {"list of the wrong type", "{\"declinedCommitGraph\": \"/a\"}", {}},
        {"bad entries among good ones", "{\"declinedCommitGraph\": [1, \"/a\", null, \"\", \"/a\", \"/b\"]}",
            {"/a", "/b"}},
    };
    for (const Case &c : cases) {
        QTemporaryDir settings;
        const PerformanceOffers offers(settings.path());
        QFile file(offers.filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        QTemporaryDir repository;
        EXPECT_FALSE(offers.declined(repository.path())) << c.name;

        ASSERT_TRUE(await(offers.decline(repository.path()))) << c.name;
        EXPECT_EQ(offers.declinedRepositories(), c.kept + QStringList {QDir(repository.path()).canonicalPath()})
            << c.name;
        EXPECT_TRUE(offers.declined(repository.path())) << c.name;
    }
}
