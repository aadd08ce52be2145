/*
 * Tests cover four areas: where the settings folder is found, how settings JSON is decoded and
 * encoded, the recent-repository and deleted-branch helpers, and how SettingsFile reads and writes
 * on disk. The decode tests give JSON text to decodeSettings or decodeSettingsChecked and compare
 * the fields that come back. The SettingsWriteTest fixture binds one SettingsFile to a fresh
 * temporary folder. Its tests queue saves, await the returned tasks in a chosen order, then read
 * the file back through storedNumber. FileSizeLimit and writeAll build the disk states that the
 * failure and damaged-file cases need.
 */
#include "core/app/recent_repositories.h"
#include "core/app/settings_file.h"
#include "support/await.h"
#include "support/file_bytes.h"
#include "support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <vector>

using namespace corvane;
using namespace corvane::test;

namespace {

// Creates or truncates the file. A failed open is a fatal gtest failure, but in a helper that only
// ends the helper, not the test that called it.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Lowers the file size limit of this process until it goes out of scope: a
// write past it fails with EFBIG, as on a full disk.
class FileSizeLimit {
public:
    // Only the soft limit is lowered; the hard limit stays, so the destructor may raise it again.
    // SIGXFSZ is ignored first because its default action ends the process. With it ignored, a
    // write past the limit returns EFBIG instead.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    }
    // Restores the saved limit before the saved signal action, so no write can meet the old low
    // limit while SIGXFSZ has its default action again.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedSignal);
    }
    // Copying is removed so that only one object restores the saved limit and signal action.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved {};
    void (*m_savedSignal)(int) = SIG_DFL;
};

// The hash is 40 copies of hashDigit, so 'e' gives forty 'e' characters: a full lower-case hex
// hash that fromJson accepts. The fixed timestamp keeps the encoded output predictable.
DeletedBranchEvent event(const QString &repository, char hashDigit, const QString &branch = QStringLiteral("topic"))
{
    return {repository, branch, QString(40, QLatin1Char(hashDigit)), QStringLiteral("2024-03-01T10:20:30.123")};
}

} // namespace

// Precedence is CORVANE_SETTINGS_DIR, then HOME/.corvane, then USERPROFILE/.corvane, then the
// working folder. An empty override or an empty HOME counts as unset, as the second and fifth
// cases show.
TEST(SettingsFolder, FollowsOverrideThenHomeThenProfileThenWorkingFolder)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> override;
        std::optional<QByteArray> home;
        std::optional<QByteArray> profile;
        QString expected;
    };
    // Read before any environment change, because the "neither" case expects this folder plus
    // "/.corvane".
    const QString cwd = QDir::currentPath();
    const Case cases[] = {
        {"override wins", "/tmp/cfg", "/home/u", "/profile", QStringLiteral("/tmp/cfg")},
        {"empty override is unset", "", "/home/u", std::nullopt, QStringLiteral("/home/u/.corvane")},
        {"home", std::nullopt, "/home/u", "/profile", QStringLiteral("/home/u/.corvane")},
        {"profile without home", std::nullopt, std::nullopt, "/profile", QStringLiteral("/profile/.corvane")},
        {"empty home falls through", std::nullopt, "", "/profile", QStringLiteral("/profile/.corvane")},
        {"neither", std::nullopt, std::nullopt, std::nullopt, cwd + QStringLiteral("/.corvane")},
    };
    for (const Case &c : cases) {
        // A new ScopedEnv in each pass restores the variables at the end of that pass, so one case
        // cannot leak into the next.
        ScopedEnv env;
        env.set("CORVANE_SETTINGS_DIR", c.override).set("HOME", c.home).set("USERPROFILE", c.profile);
        EXPECT_EQ(settingsFolder(), c.expected) << c.name;
    }
}

// The override folder is three levels deep and does not exist yet, so save must create the whole
// chain. A read before the first save finds no file and yields no settings.
TEST(SettingsFolder, OverrideIsCreatedAndHomeStaysUntouched)
{
    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("home"));
    const QString custom = root.filePath(QStringLiteral("custom/nested/settings"));
    ASSERT_TRUE(QDir().mkpath(home));
    ScopedEnv env;
    env.set("HOME", home.toUtf8()).set("CORVANE_SETTINGS_DIR", custom.toUtf8());

    SettingsFile file;
    EXPECT_EQ(file.read().settings, std::nullopt);
    StoredSettings settings;
    settings.tilingMode = true;
    // await runs the save task to completion, so the read below sees the written file.
    await(file.save(settings));

    EXPECT_EQ(file.filePath(), custom + QStringLiteral("/settings.json"));
    const SettingsFile::ReadResult read = file.read();
    ASSERT_TRUE(read.settings.has_value());
    EXPECT_TRUE(read.settings->tilingMode);
    EXPECT_EQ(read.keptCopy, std::nullopt);
    // Proves the override fully replaces HOME: no .corvane folder is made there as a side effect.
    EXPECT_TRUE(QDir(home).isEmpty()) << "nothing may appear under HOME";
}

// The legacy key english maps true to "en" and false to "ru". A themePreference the decoder does
// not know falls back to dark, and without dark to no preference. An explicit "system" wins over
// both legacy keys.
TEST(SettingsDecode, ReadsPreferencesAndLegacyKeys)
{
    struct Case {
        const char *json;
        std::optional<bool> dark;
        std::optional<QString> language;
        bool tilingMode;
    };
    const Case cases[] = {
        {R"({})", std::nullopt, std::nullopt, false},
        {R"({"themePreference":"dark","languagePreference":"uk","tilingMode":true})", true, "uk", true},
        {R"({"themePreference":"light","languagePreference":"ru"})", false, "ru", false},
        {R"({"dark":true,"english":true})", true, "en", false},
        {R"({"dark":false,"english":false})", false, "ru", false},
        // An unknown value falls back to the legacy key, and without one to the platform.
        {R"({"themePreference":"blue"})", std::nullopt, std::nullopt, false},
        {R"({"themePreference":"blue","dark":false,"languagePreference":"de","english":true})", false, "en", false},
        // "system" is an explicit choice and beats the legacy keys.
        {R"({"themePreference":"system","dark":true,"languagePreference":"system","english":true})", std::nullopt,
            std::nullopt, false},
        // Only the JSON value true switches the tiling mode on.
        {R"({"tilingMode":"true"})", std::nullopt, std::nullopt, false},
        {R"({"tilingMode":1})", std::nullopt, std::nullopt, false},
        // null reads like a missing key (lastPath is written as null).
        {R"({"themePreference":null,"dark":null,"lastPath":null,"recentRepositories":null,"deletedBranches":null})",
            std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases) {
        const auto settings = decodeSettings(c.json);
        ASSERT_TRUE(settings.has_value()) << c.json;
        EXPECT_EQ(settings->darkPreference, c.dark) << c.json;
        EXPECT_EQ(settings->languagePreference, c.language) << c.json;
        EXPECT_EQ(settings->tilingMode, c.tilingMode) << c.json;
    }
}

// Any key with the wrong JSON type, a root that is not an object, truncated JSON, a 0xFF byte that
// is not UTF-8, or empty input makes decodeSettings return nothing. Partial settings are never
// returned.
TEST(SettingsDecode, WronglyTypedTopLevelValueAbandonsTheWholeFile)
{
    // Each file also carries valid values that must not leak through.
    const char *const files[] = {
        R"({"lastPath":"/work/a","themePreference":"dark","languagePreference":5})",
        R"({"lastPath":"/work/a","themePreference":true})",
        R"({"lastPath":7,"themePreference":"dark"})",
        R"({"lastPath":"/work/a","dark":"yes"})",
        R"({"lastPath":"/work/a","english":1})",
        R"({"lastPath":"/work/a","deletedBranches":{}})",
        R"({"lastPath":"/work/a","recentRepositories":"/work/b"})",
        R"(["/work/a"])",
        R"("text")",
        R"({"lastPath":"/work/a")",
        "{\"lastPath\":\"/work/\xff\"}",
        "",
    };
    for (const char *json : files)
        EXPECT_EQ(decodeSettings(json), std::nullopt) << json;
}

// A lastPath with no recentRepositories key seeds the list with it; an explicit [] or null does
// not. In the long case, " ", 5, null and {} are dropped. "/work/a/" normalizes to "/work/a"; the
// plain "/work/a" and "/work/b/../a" then collapse into it; "/work/c" is kept. Nine valid entries
// are cut to the first eight, so "/8" is lost.
TEST(SettingsDecode, RecentListMigratesLastPathAndDropsBadEntries)
{
    struct Case {
        const char *json;
        std::optional<QString> lastPath;
        QStringList recent;
    };
    const Case cases[] = {
        {R"({"lastPath":"/work/a"})", "/work/a", {"/work/a"}},
        {R"({"lastPath":"/work/a","recentRepositories":[]})", "/work/a", {}},
        // A key present with null is not an old file: no migration.
        {R"({"lastPath":"/work/a","recentRepositories":null})", "/work/a", {}},
        {R"({"lastPath":""})", std::nullopt, {}},
        {R"({"recentRepositories":[" ",5,"/work/a/",null,"/work/a","/work/b/../a",{},"/work/c"]})", std::nullopt,
            {"/work/a", "/work/c"}},
        {R"({"recentRepositories":["/","/1","/2","/3","/4","/5","/6","/7","/8"]})", std::nullopt,
            {"/", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
    };
    for (const Case &c : cases) {
        const auto settings = decodeSettings(c.json);
        ASSERT_TRUE(settings.has_value()) << c.json;
        EXPECT_EQ(settings->lastPath, c.lastPath) << c.json;
        EXPECT_EQ(settings->recentRepositories, c.recent) << c.json;
    }
}

TEST(SettingsDecode, KeepsValidDeletedBranchesInOrder)
{
    const QByteArray hashA(40, 'a');
    const QByteArray hashB = QByteArray(39, '0') + '9';
    // Four entries: a valid one, one whose hash is upper case, the number 7, and a valid one with
    // a free-form deletedAt.
    const QByteArray json = R"({"deletedBranches":[)"
                            R"({"repository":"/work/a","branch":"x","hash":")"
        + hashA
        + R"(","deletedAt":"2024-01-01T00:00:00.000"},)"
          R"({"repository":"/work/a","branch":"upper","hash":")"
        + hashA.toUpper()
        + R"(","deletedAt":"t"},)"
          R"(7,)"
          R"({"repository":"/work/b","branch":"y","hash":")"
        + hashB + R"(","deletedAt":"not a date, not checked"}]})";
    const auto settings = decodeSettings(json);
    ASSERT_TRUE(settings.has_value());
    // The upper-case hash and the 7 are skipped on their own, without rejecting the file, so two
    // entries remain in their original order.
    ASSERT_EQ(settings->deletedBranches.size(), 2);
    EXPECT_EQ(settings->deletedBranches[0].branch, QStringLiteral("x"));
    EXPECT_EQ(settings->deletedBranches[1].hash, QString::fromLatin1(hashB));
    EXPECT_EQ(settings->deletedBranches[1].deletedAt, QStringLiteral("not a date, not checked"));
}

// All four keys must be strings, and hash must be exactly 40 characters from 0-9a-f. A 39- or
// 41-character hash, 'C' or 'g' is rejected, as is an array holding the same four values.
TEST(DeletedBranchEvent, FromJsonRequiresFourStringsAndAFullLowerCaseHash)
{
    const std::string good(40, 'c');
    struct Case {
        const char *name;
        nlohmann::json value;
        bool accepted;
    };
    const Case cases[] = {
        {"valid", {{"repository", "/r"}, {"branch", "b"}, {"hash", good}, {"deletedAt", "x"}}, true},
        {"upper case", {{"repository", "/r"}, {"branch", "b"}, {"hash", std::string(40, 'C')}, {"deletedAt", "x"}},
            false},
        {"39 characters", {{"repository", "/r"}, {"branch", "b"}, {"hash", good.substr(1)}, {"deletedAt", "x"}}, false},
        {"41 characters", {{"repository", "/r"}, {"branch", "b"}, {"hash", good + "c"}, {"deletedAt", "x"}}, false},
        {"not hex", {{"repository", "/r"}, {"branch", "b"}, {"hash", std::string(40, 'g')}, {"deletedAt", "x"}}, false},
        {"time not a string", {{"repository", "/r"}, {"branch", "b"}, {"hash", good}, {"deletedAt", 5}}, false},
        {"branch missing", {{"repository", "/r"}, {"hash", good}, {"deletedAt", "x"}}, false},
        {"not an object", nlohmann::json::array({"/r", "b", good, "x"}), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DeletedBranchEvent::fromJson(c.value).has_value(), c.accepted) << c.name;
}

// Fixes the key order repository, branch, hash, deletedAt. The non-ASCII path checks that dump and
// parse round-trip to an equal event.
TEST(DeletedBranchEvent, WritesKeysInOrderAndReadsBack)
{
    const DeletedBranchEvent original = event(QStringLiteral("/work/ä"), 'e', QStringLiteral("feature/x"));
    const auto json = original.toJson();
    EXPECT_EQ(json.dump(),
        "{\"repository\":\"/work/ä\",\"branch\":\"feature/x\",\"hash\":\"" + std::string(40, 'e')
            + "\",\"deletedAt\":\"2024-03-01T10:20:30.123\"}");
    EXPECT_EQ(DeletedBranchEvent::fromJson(nlohmann::json::parse(json.dump())), original);
}

// Milliseconds are zero-padded to three digits (45 ms gives ".045"), and no zone suffix is added.
TEST(DeletedBranchEvent, TimestampIsLocalTimeWithMillisecondsAndNoZone)
{
    const QDateTime local(QDate(2024, 3, 1), QTime(10, 20, 30, 45), Qt::LocalTime);
    EXPECT_EQ(DeletedBranchEvent::timestamp(local), QStringLiteral("2024-03-01T10:20:30.045"));
}

// An event matches when its repository is the path, a parent folder of it, or a child folder of
// it. The comparison runs on folder boundaries, so "/work/ab" and "/work/a/subway" do not match
// "/work/a/sub".
TEST(GraphRevisions, TakesSameFolderParentsAndChildrenButNotSiblingPrefixes)
{
    const QList<DeletedBranchEvent> events {
        event(QStringLiteral("/work/a"), '1'),
        event(QStringLiteral("/work/ab"), '2'),
        event(QStringLiteral("/work/a/sub"), '3'),
        event(QStringLiteral("/work/a/sub/x"), '4'),
        event(QStringLiteral("/work/a/subway"), '5'),
        event(QStringLiteral("/work/a"), '3'),
        event(QStringLiteral("/other"), '6'),
    };
    // Hash '3' matches twice, through "/work/a/sub" and through "/work/a", yet appears once. The
    // order 1, 3, 4 follows first appearance in the list.
    const QStringList expected {QString(40, u'1'), QString(40, u'3'), QString(40, u'4')};
    EXPECT_EQ(graphRevisionsForPath(events, QStringLiteral("/work/a/sub")), expected);
    EXPECT_EQ(graphRevisionsForPath(events, QStringLiteral("/work/ab")), QStringList {QString(40, u'2')});
}

// ".." above the root stays at the root ("/../a" gives "/a"). A relative path is resolved against
// the working folder.
TEST(RecentRepositories, NormalizesToOneSpellingPerFolder)
{
    const QString cwd = QDir::currentPath();
    const std::pair<QString, QString> cases[] = {
        {"/work/a/", "/work/a"},
        {"/work/a", "/work/a"},
        {"/work/b/../a", "/work/a"},
        {"/work//a", "/work/a"},
        {"/work/./a/.", "/work/a"},
        {"/", "/"},
        {"relative/x", cwd + "/relative/x"},
        {"/../a", "/a"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(RecentRepositories::normalize(input), expected) << input.toStdString();
}

// After nine pushes the cap of eight drops the oldest, r1. Remembering "/work/r5/" normalizes it,
// moves the existing entry to the front without a copy, and keeps the size at 8.
TEST(RecentRepositories, RememberMovesToFrontAndKeepsEight)
{
    QStringList recent;
    for (int i = 1; i <= 9; ++i)
        recent = RecentRepositories::remember(QStringLiteral("/work/r%1").arg(i), recent);
    ASSERT_EQ(recent.size(), 8);
    EXPECT_EQ(recent.first(), QStringLiteral("/work/r9"));
    EXPECT_EQ(recent.last(), QStringLiteral("/work/r2"));

    recent = RecentRepositories::remember(QStringLiteral("/work/r5/"), recent);
    EXPECT_EQ(recent.first(), QStringLiteral("/work/r5"));
    EXPECT_EQ(recent.size(), 8);
    EXPECT_EQ(recent.count(QStringLiteral("/work/r5")), 1);
}

TEST(SettingsEncode, WritesCompactJsonWithKeysInOrder)
{
    StoredSettings settings;
    settings.darkPreference = false;
    settings.tilingMode = true;
    // 0xFF123456 is written as the unsigned decimal 4279383126.
    settings.tilingAppearance.accent = 0xFF123456;
    settings.lastPath = QStringLiteral("/work/a");
    settings.recentRepositories = {QStringLiteral("/work/a"), QStringLiteral("/work/b")};
    settings.deletedBranches = {event(QStringLiteral("/work/a"), 'f')};

    // Layout and shortcuts are taken from their own defaults, so this test pins only their place
    // in the key order, not their contents.
    const std::string layout = TilingLayout::defaults().toJson().dump();
    const std::string shortcuts = TilingShortcuts::defaults().toJson().dump();
    const std::string expected
        = R"({"themePreference":"light","languagePreference":"system","tilingMode":true,)"
          R"("tilingAppearance":{"backgroundImage":null,"accent":4279383126,"windowOpacity":0.85,"recentAccents":[]},)"
          R"("tilingLayout":)"
        + layout + R"(,"tilingShortcuts":)" + shortcuts
        + R"(,"lastPath":"/work/a","recentRepositories":["/work/a","/work/b"],)"
          R"("deletedBranches":[{"repository":"/work/a","branch":"topic","hash":")"
        + std::string(40, 'f') + R"(","deletedAt":"2024-03-01T10:20:30.123"}]})";
    EXPECT_EQ(encodeSettings(settings).toStdString(), expected);

    // An unset darkPreference is written as "system", a set language as its value, and an unset
    // lastPath as an explicit null.
    settings.darkPreference.reset();
    settings.languagePreference = QStringLiteral("uk");
    settings.lastPath.reset();
    const QByteArray second = encodeSettings(settings);
    EXPECT_TRUE(second.startsWith(R"({"themePreference":"system","languagePreference":"uk",)"));
    EXPECT_TRUE(second.contains(R"("lastPath":null,)"));
}

// dark:true becomes "dark" and english:true becomes "en". The legacy keys and the unknown key are
// dropped on write. A second decode and encode gives the same bytes, so the output is a fixed
// point.
TEST(SettingsEncode, LegacyFileIsRewrittenWithoutLegacyKeys)
{
    const auto restored = decodeSettings(R"({"dark":true,"english":true,"unknown":1,"lastPath":"/work/a"})");
    ASSERT_TRUE(restored.has_value());
    const QByteArray written = encodeSettings(*restored);
    EXPECT_TRUE(written.startsWith(R"({"themePreference":"dark","languagePreference":"en",)")) << written.data();
    EXPECT_FALSE(written.contains("\"dark\":")) << written.data();
    EXPECT_FALSE(written.contains("\"english\"")) << written.data();
    EXPECT_FALSE(written.contains("\"unknown\"")) << written.data();

    const auto again = decodeSettings(written);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(encodeSettings(*again), written);
}

// Members are initialized in declaration order: root, then folder inside it, then file bound to
// folder, then path. Reordering them would use root or folder before they exist. The folder itself
// is not created here.
class SettingsWriteTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("settings"));
    SettingsFile file {folder};
    QString path = folder + QStringLiteral("/settings.json");

    // Encodes n as the last segment of lastPath; storedNumber reads "/work/7" back as 7.
    static StoredSettings numbered(int n)
    {
        StoredSettings settings;
        settings.lastPath = QStringLiteral("/work/%1").arg(n);
        return settings;
    }
    QStringList filesInFolder() const
    {
        // Hidden entries are listed too, so a leftover temporary file whose name starts with a dot
        // is still caught.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    std::optional<int> storedNumber() const
    {
        // Gives nothing when the file is missing, cannot be decoded, or has no lastPath.
        const auto settings = decodeSettings(readFile(path));
        if (!settings || !settings->lastPath)
            return std::nullopt;
        return settings->lastPath->section(u'/', -1).toInt();
    }
};

TEST_F(SettingsWriteTest, WritesLandInRequestOrderAndEachTaskWaitsForItsOwn)
{
    // All 40 saves are queued before any is awaited, so they compete for the file.
    std::vector<QCoro::Task<void>> writes;
    for (int n = 0; n < 40; ++n)
        writes.push_back(file.save(numbered(n)));
    for (int n = 0; n < 40; ++n) {
        await(std::move(writes[n]));
        const auto stored = storedNumber();
        ASSERT_TRUE(stored.has_value());
        // The file may already hold a later state, but never an earlier one. Once task n finishes,
        // save n or a later save must be on disk.
        EXPECT_GE(*stored, n) << "a task completed before its own write";
    }
    EXPECT_EQ(storedNumber(), 39);
    EXPECT_EQ(filesInFolder(), QStringList {QStringLiteral("settings.json")}) << "no temporary file is left behind";
}

TEST_F(SettingsWriteTest, SavedStateIsTheOneAtTheTimeOfTheRequest)
{
    StoredSettings settings = numbered(1);
    // Changing the settings after save returns must not reach the file, so save has to keep its
    // own copy of the state at call time.
    auto write = file.save(settings);
    settings.lastPath = QStringLiteral("/work/2");
    await(std::move(write));
    EXPECT_EQ(storedNumber(), 1);
}

// Both failing saves are awaited inside the block, so they run while the 64-byte limit holds. The
// limit is lifted when the block ends.
TEST_F(SettingsWriteTest, FailedWriteKeepsOldFileAndLaterWritesStillRun)
{
    await(file.save(numbered(1)));
    const QByteArray before = readFile(path);
    {
        // Writes stop half-way, as on a full disk (a file size limit holds
        // for root too, where permission bits would not).
        const FileSizeLimit limit(64);
        auto failing = file.save(numbered(2));
        auto alsoFailing = file.save(numbered(3));
        await(std::move(failing));
        await(std::move(alsoFailing));
    }
    // A half-written save must leave the previous file byte for byte as it was, and leave no
    // partial file beside it.
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(filesInFolder(), QStringList {QStringLiteral("settings.json")}) << "the failed writes left files behind";

    // The two failures do not block the queue; the next save still lands.
    await(file.save(numbered(4)));
    EXPECT_EQ(storedNumber(), 4);
}

// Makes a plain file where a folder is needed, so creating "plain-file/settings" fails. The save
// still finishes without throwing, and a read then reports neither settings nor a kept copy.
TEST_F(SettingsWriteTest, UncreatableFolderFailsSilently)
{
    writeAll(root.filePath(QStringLiteral("plain-file")), "x");
    const SettingsFile blocked(root.filePath(QStringLiteral("plain-file/settings")));
    await(blocked.save(numbered(1)));
    const SettingsFile::ReadResult read = blocked.read();
    EXPECT_EQ(read.settings, std::nullopt);
    EXPECT_EQ(read.keptCopy, std::nullopt) << "there is no file to keep";
}

// One wrongly typed key makes the whole file read as nothing, even though lastPath and
// themePreference are valid.
TEST_F(SettingsWriteTest, ReadAppliesAWholeFileOrNothing)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    writeAll(path, R"({"lastPath":"/work/a","themePreference":"dark","languagePreference":5})");
    EXPECT_EQ(file.read().settings, std::nullopt);

    writeAll(path, R"({"lastPath":"/work/a","themePreference":"dark"})");
    const auto settings = file.read().settings;
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->lastPath, QStringLiteral("/work/a"));
    EXPECT_EQ(settings->darkPreference, true);
}

// settings is present when the result can be used. complete is false when a wrongly typed value
// was replaced by a default, meaning the next save would lose it. A wrong type at top level, bad
// JSON or a non-object gives neither.
TEST(SettingsDecode, ReportsWhatTheNextSaveWouldLose)
{
    struct Case {
        const char *json;
        bool used; // applied rather than all defaults
        bool complete;
    };
    const Case cases[] = {
        // Dropped on purpose, so nothing is lost: unknown and legacy keys, values
        // the reader does not know, null, blank, repeated and surplus recent entries.
        {R"({"dark":true,"english":false,"unknown":[1],"themePreference":"blue","lastPath":null})", true, true},
        {R"({"recentRepositories":[" ","/1","/1/","/2","/3","/4","/5","/6","/7","/8","/9"]})", true, true},
        {R"({"tilingMode":null,"tilingLayout":null,"deletedBranches":[]})", true, true},
        // Replaced by a default because of its type: used, but lossy.
        {R"({"lastPath":"/work/a","tilingMode":"yes"})", true, false},
        {R"({"lastPath":"/work/a","tilingAppearance":[]})", true, false},
        {R"({"lastPath":"/work/a","tilingLayout":"grid"})", true, false},
        {R"({"lastPath":"/work/a","tilingShortcuts":7})", true, false},
        {R"({"recentRepositories":["/work/a",5]})", true, false},
        {R"({"deletedBranches":[{"repository":"/r","branch":"b","hash":"ABC","deletedAt":"x"}]})", true, false},
        // Not usable at all.
        {R"({"languagePreference":5,"recentRepositories":["/work/a"]})", false, false},
        {R"({"recentRepositories":"/work/a"})", false, false},
        {R"({"lastPath":"/work/a")", false, false},
        {"", false, false},
        {"[]", false, false},
    };
    for (const Case &c : cases) {
        const DecodedSettings decoded = decodeSettingsChecked(c.json);
        EXPECT_EQ(decoded.settings.has_value(), c.used) << c.json;
        EXPECT_EQ(decoded.complete, c.complete) << c.json;
    }
}

// A file the reader could not take in full is kept beside it before any
// write replaces it, so a wrong value never costs the recent list or the
// deleted-branch log.
TEST_F(SettingsWriteTest, FileNotReadInFullIsKeptAsABadCopyBeforeTheFirstSave)
{
    // The copy lives beside the settings file, with ".bad" added to its full name.
    const QString copy = path + QStringLiteral(".bad");
    struct Case {
        const char *name;
        QByteArray content;
        bool used;
    };
    const QByteArray recent = R"("recentRepositories":["/work/a","/work/b"],"lastPath":"/work/a")";
    const Case cases[] = {
        {"wrong type abandons the file", "{" + recent + R"(,"languagePreference":5})", false},
        {"wrong type replaced by a default", "{" + recent + R"(,"tilingMode":"yes"})", true},
        {"not JSON", "{" + recent, false},
    };
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass overwrites the damaged file and uses a new reader, so every reader makes its
        // own first copy.
        writeAll(path, c.content);
        SettingsFile reader(folder);
        const SettingsFile::ReadResult read = reader.read();
        EXPECT_EQ(read.settings.has_value(), c.used);
        // The read already names the copy path even though nothing is copied until the first save.
        EXPECT_EQ(read.keptCopy, copy);
        await(reader.save(numbered(1)));
        // Holds the damaged bytes exactly, overwriting the copy left by the previous pass.
        EXPECT_EQ(readFile(copy), c.content) << "replaced by each file kept";
        EXPECT_EQ(storedNumber(), 1);

        // Kept once: later saves leave the copy alone.
        writeAll(copy, "older copy");
        // The same reader does not copy again, so the planted "older copy" stays after a second
        // save.
        await(reader.save(numbered(2)));
        EXPECT_EQ(readFile(copy), "older copy");
        EXPECT_EQ(storedNumber(), 2);
    }

    // A file read in full makes no copy.
    ASSERT_TRUE(QFile::remove(copy));
    SettingsFile reader(folder);
    EXPECT_EQ(reader.read().keptCopy, std::nullopt);
    await(reader.save(numbered(3)));
    EXPECT_FALSE(QFile::exists(copy));
}

// Non-empty folder "settings.json.bad/blocker" blocks the copy. While it exists, the save leaves
// the damaged file untouched. After it is removed, the next save of the same reader makes the copy
// and then writes state 2.
TEST_F(SettingsWriteTest, WhileTheCopyCannotBeMadeTheDamagedFileIsNotReplaced)
{
    const QString copy = path + QStringLiteral(".bad");
    const QByteArray damaged = R"({"recentRepositories":["/work/a"],"dark":"yes"})";
    ASSERT_TRUE(QDir().mkpath(folder));
    writeAll(path, damaged);
    // A folder with content where the copy must go makes keeping it fail.
    ASSERT_TRUE(QDir().mkpath(copy + QStringLiteral("/blocker")));

    SettingsFile reader(folder);
    EXPECT_EQ(reader.read().keptCopy, copy);
    await(reader.save(numbered(1)));
    EXPECT_EQ(readFile(path), damaged);

    ASSERT_TRUE(QDir(copy).removeRecursively());
    await(reader.save(numbered(2)));
    EXPECT_EQ(readFile(copy), damaged);
    EXPECT_EQ(storedNumber(), 2);
}

// A folder named settings.json cannot be read, yet read still reports the copy path and moves
// nothing. The first save renames the whole folder to ".bad", contents included, and then writes a
// real file.
TEST_F(SettingsWriteTest, AFileThatCannotBeReadAtAllIsMovedAsideByTheFirstSave)
{
    // A folder in place of settings.json cannot be read (even by root).
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    SettingsFile reader(folder);
    const SettingsFile::ReadResult read = reader.read();
    EXPECT_EQ(read.settings, std::nullopt);
    EXPECT_EQ(read.keptCopy, path + QStringLiteral(".bad"));
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inside")).isDir()) << "reading moves nothing";

    await(reader.save(numbered(1)));
    EXPECT_TRUE(QFileInfo(path + QStringLiteral(".bad/inside")).isDir());
    EXPECT_EQ(storedNumber(), 1);
}
