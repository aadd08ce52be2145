/*
 * Tests the store of declined performance offers. It checks that refusals are kept by canonical
 * repository path and by offer kind, and that repeats are not stored twice. A broken file must
 * decline nothing and keep only its valid entries on the next write, and unknown keys must survive
 * rewrites.
 */
#include "core/app/performance_offers.h"
#include "support/await.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace corvane;
using namespace corvane::test;

TEST(PerformanceOffers, ARefusalIsKeptForTheRepositoryHoweverItsPathIsSpelled)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath("work/repo");
    // canonicalPath also resolves links in the temporary root, so this is the spelling the store
    // is expected to save.
    const QString repository = QDir(root.filePath("work/repo")).canonicalPath();
    ASSERT_TRUE(QFile::link(root.filePath("work"), root.filePath("shortcut")));
    // The settings folder does not exist yet: the first refusal creates it.
    const PerformanceOffers offers(root.filePath("settings"));

    const auto kind = PerformanceOffer::CommitGraph;
    EXPECT_FALSE(offers.declined(repository, kind));
    // The refusal goes through a symlink with a trailing slash; every spelling tried next must
    // match the one saved path.
    ASSERT_TRUE(await(offers.decline(root.filePath("shortcut/repo/"), kind)));
    for (const QString &spelling : {repository, root.filePath("shortcut/repo"), root.filePath("work/./repo")})
        EXPECT_TRUE(offers.declined(spelling, kind)) << spelling.toStdString();
    // The parent folder is another path, so being a prefix does not count.
    EXPECT_FALSE(offers.declined(root.filePath("work"), kind));

    // A second refusal, from a later run with a fresh store, adds nothing twice.
    ASSERT_TRUE(await(PerformanceOffers(root.filePath("settings")).decline(repository, kind)));
    // The older store sees the second store's write, so it reads the file when asked.
    EXPECT_EQ(offers.declinedRepositories(kind), QStringList {repository});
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
        const auto kind = PerformanceOffer::CommitGraph;
        EXPECT_FALSE(offers.declined(repository.path(), kind)) << c.name;

        ASSERT_TRUE(await(offers.decline(repository.path(), kind))) << c.name;
        // The new canonical path is appended after whatever survived.
        EXPECT_EQ(offers.declinedRepositories(kind), c.kept + QStringList {QDir(repository.path()).canonicalPath()})
            << c.name;
        EXPECT_TRUE(offers.declined(repository.path(), kind)) << c.name;
    }
}

TEST(PerformanceOffers, EachKindOfOfferKeepsItsOwnRefusalsInTheOneFile)
{
    QTemporaryDir settings;
    QTemporaryDir first;
    QTemporaryDir second;
    const QString a = QDir(first.path()).canonicalPath();
    const QString b = QDir(second.path()).canonicalPath();
    const PerformanceOffers offers(settings.path());

    // A file as written before there was more than one kind of offer, with a
    // key from some later version beside it.
    QFile file(offers.filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"({"declinedCommitGraph": ["%1"], "laterKey": {"kept": [1, 2]}})").arg(a).toUtf8());
    file.close();
    EXPECT_TRUE(offers.declined(a, PerformanceOffer::CommitGraph));
    EXPECT_FALSE(offers.declined(a, PerformanceOffer::ManyFiles));

    ASSERT_TRUE(await(offers.decline(b, PerformanceOffer::ManyFiles)));
    ASSERT_TRUE(await(offers.decline(a, PerformanceOffer::ManyFiles)));
    ASSERT_TRUE(await(offers.decline(b, PerformanceOffer::CommitGraph)));
    EXPECT_EQ(offers.declinedRepositories(PerformanceOffer::CommitGraph), (QStringList {a, b}));
    // Each kind keeps the order of its own refusals.
    EXPECT_EQ(offers.declinedRepositories(PerformanceOffer::ManyFiles), (QStringList {b, a}));

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Parsing without exceptions yields a discarded value on bad input, which fails the comparison
    // instead of throwing.
    const auto json = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    // The unknown key and its value come through the rewrites unchanged.
    EXPECT_EQ(json.value("laterKey", nlohmann::json()), nlohmann::json::parse(R"({"kept": [1, 2]})"));
}
