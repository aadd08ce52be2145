/*
 * Tests consent records and the built-in legal documents. The tests cover which stored records
 * count as accepting a revision, and that accept writes an exact two-field record with no leftover
 * file. They also check that accept throws when its folder can't be made, and that the document
 * set's revision is the SHA-256 of its canonical JSON, checked again on parse.
 */
#include "core/app/legal_documents.h"
#include "core/app/onboarding_store.h"
#include "support/await.h"
#include "support/scoped_env.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace corvane;
using namespace corvane::test;

namespace {

// A 64-character revision, the length of the hex SHA-256 the hash test computes.
const QString revision = QString(64, u'a');

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT in a void helper returns only from the helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray assetBytes()
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/assets/legal/documents.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

TEST(ConsentRecord, OnlyAWellFormedRecordOfTheSameRevisionCounts)
{
    const QByteArray other = QByteArray(64, 'b');
    struct Case {
        const char *name;
        QByteArray record;
        bool accepted;
    };
    // Only the first case has a matching revision string and a date-time string; each other case
    // breaks one of these or the record's shape.
    const Case cases[] = {
        {"valid", R"({"revision":")" + revision.toLatin1() + R"(","acceptedAt":"2024-05-06T07:08:09.123Z"})", true},
        {"older revision", R"({"revision":")" + other + R"(","acceptedAt":"2024-05-06T07:08:09.123Z"})", false},
        {"time missing", R"({"revision":")" + revision.toLatin1() + R"("})", false},
        {"time a number", R"({"revision":")" + revision.toLatin1() + R"(","acceptedAt":1714979289})", false},
        {"time not a date", R"({"revision":")" + revision.toLatin1() + R"(","acceptedAt":"yesterday"})", false},
        {"revision a number", R"({"revision":1,"acceptedAt":"2024-05-06T07:08:09.123Z"})", false},
        {"array", R"([")" + revision.toLatin1() + R"(","2024-05-06T07:08:09.123Z"])", false},
        {"truncated", R"({"revision":")" + revision.toLatin1() + R"(","acceptedAt":"2024-05-06T07:0)", false},
        {"empty", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OnboardingStore::recordAccepts(c.record, revision), c.accepted) << c.name;
}

TEST(ConsentRecord, AcceptWritesTheExactRecordAndReplacesACorruptOne)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("a/b"));
    // The nested folder does not exist yet; isAccepted must then answer false rather than fail.
    const OnboardingStore store(folder);
    EXPECT_FALSE(store.isAccepted(revision)) << "no record yet";

    ASSERT_TRUE(QDir().mkpath(folder));
    // A cut-off record reads as not accepted, and accept below must replace it.
    writeAll(store.recordPath(), "{\"revision\":");
    EXPECT_FALSE(store.isAccepted(revision));

    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    await(store.accept(revision));
    EXPECT_TRUE(store.isAccepted(revision));
    EXPECT_FALSE(store.isAccepted(QString(64, u'b')));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("consent.json")})
        << "no temporary file is left behind";

    QFile file(store.recordPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray record = file.readAll();
    const auto json = nlohmann::ordered_json::parse(record.toStdString());
    // ordered_json keeps file order, so these checks fix both the field count and that revision
    // comes first.
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json.begin().key(), "revision");
    EXPECT_EQ((++json.begin()).key(), "acceptedAt");
    const QString acceptedAt = QString::fromStdString(json["acceptedAt"].get<std::string>());
    EXPECT_TRUE(acceptedAt.endsWith(u'Z')) << acceptedAt.toStdString();
    const QDateTime parsed = QDateTime::fromString(acceptedAt, Qt::ISODateWithMs);
    EXPECT_GE(parsed, before);
    // Re-encoding with the parsed time must give the very bytes on disk.
    EXPECT_EQ(record, OnboardingStore::encodeRecord(revision, parsed));
}

TEST(ConsentRecord, AcceptFailsWhenTheFolderCannotBeCreated)
{
    QTemporaryDir root;
    // A plain file stands where a folder is needed, so creating file/sub fails and accept must
    // throw ConsentError.
    writeAll(root.filePath(QStringLiteral("file")), "x");
    const OnboardingStore store(root.filePath(QStringLiteral("file/sub")));
    EXPECT_THROW(await(store.accept(revision)), ConsentError);
    EXPECT_FALSE(store.isAccepted(revision));
}

TEST(ConsentRecord, DefaultStoreUsesTheSettingsFolder)
{
    ScopedEnv env;
    env.set("CORVANE_SETTINGS_DIR", QByteArray("/tmp/corvane-consent-folder"));
    EXPECT_EQ(OnboardingStore().recordPath(), QStringLiteral("/tmp/corvane-consent-folder/consent.json"));
}

TEST(LegalDocuments, BuiltInSetHasEveryTextAndItsRevision)
{
    const LegalDocuments documents = LegalDocuments::load();
    EXPECT_EQ(documents.revision, QLatin1String(LegalDocuments::currentRevision));
    for (const char *id : {"rules", "terms", "privacy"}) {
        for (const char *language : {"ru", "uk", "en"}) {
            const QString text = documents.text(QLatin1String(id), QLatin1String(language));
            // Each text is over 500 characters; an unknown language or document gives an empty
            // text.
            EXPECT_GT(text.size(), 500) << id << "/" << language;
        }
    }
    EXPECT_TRUE(documents.text(QStringLiteral("rules"), QStringLiteral("de")).isEmpty());
    EXPECT_TRUE(documents.text(QStringLiteral("faq"), QStringLiteral("en")).isEmpty());
}

TEST(LegalDocuments, RevisionIsTheHashOfTheTexts)
{
    // The hash covers the canonical form canonicalDocumentsJson makes of the asset, hex-encoded in
    // lowercase by toHex.
    const QByteArray canonical = LegalDocuments::canonicalDocumentsJson(assetBytes());
    const QString computed
        = QString::fromLatin1(QCryptographicHash::hash(canonical, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(computed, QLatin1String(LegalDocuments::currentRevision))
        << "assets/legal/documents.json changed: set LegalDocuments::currentRevision in "
           "src/core/app/legal_documents.h and the asset's \"revision\" to "
        << computed.toStdString();
    EXPECT_NO_THROW(LegalDocuments::parse(assetBytes())) << "the asset's \"revision\" must match too";
}

TEST(LegalDocuments, RefusesSetsOfAnotherRevisionOrShape)
{
    const QByteArray current = LegalDocuments::currentRevision;
    // Each file breaks one rule: a revision other than the current one, no revision, no documents,
    // a document that is not a language map, a text that is not a string, and input that is not
    // JSON.
    const QByteArray files[] = {
        R"({"revision":")" + QByteArray(64, '0') + R"(","documents":{"rules":{"en":"x"}}})",
        R"({"documents":{"rules":{"en":"x"}}})",
        R"({"revision":")" + current + R"("})",
        R"({"revision":")" + current + R"(","documents":{"rules":"x"}})",
        R"({"revision":")" + current + R"(","documents":{"rules":{"en":1}}})",
        "not json",
    };
    for (const QByteArray &file : files)
        EXPECT_THROW(LegalDocuments::parse(file), LegalDocumentsError) << file.toStdString();
    // The smallest accepted set: the current revision and one text.
    const auto valid = LegalDocuments::parse(R"({"revision":")" + current + R"(","documents":{"rules":{"en":"x"}}})");
    EXPECT_EQ(valid.text(QStringLiteral("rules"), QStringLiteral("en")), QStringLiteral("x"));
}
