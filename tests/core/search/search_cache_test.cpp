/*
 * Tests the cache-file layer on its own, without a network. It covers parseSearchCache given raw
 * bytes and a fixed now, serializeSearchCache, the time helpers parseCacheTime and cacheTimeText,
 * and SearchCache's put, find and prune. The fixed kNow makes every age exact to the millisecond,
 * so the edges of the lifetime and of the one-minute request window can be tested. SearchCache
 * keeps entries as an ordered list of key and entry pairs, and both parsing and writing preserve
 * that order.
 */
#include "core/search/search_cache.h"
#include "search_printers.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace corvane;
using namespace corvane::detail;

namespace {

const QDateTime kNow = QDateTime::fromString(QStringLiteral("2024-05-01T12:00:00.000Z"), Qt::ISODateWithMs);

// Time ms milliseconds before kNow, in the cache's text form.
QString ago(qint64 ms)
{
    return cacheTimeText(kNow.addMSecs(-ms));
}

HostedProject sampleProject(const QString &id)
{
    // Fields in HostedProject's order: empty description, no topics, 5 stars, no language; it
    // matches the first project in the JSON of the per-entry test.
    return HostedProject {HostingProvider::github, id, "zentro", "acme/zentro", "", "https://example.com/z",
        "https://example.com/z.git", {}, 5, std::nullopt};
}

// projects is spliced in raw, so a test can put any JSON there.
QByteArray entryJson(const QString &fetchedAt, const char *projects = "[]")
{
    return R"({"fetchedAt":")" + fetchedAt.toUtf8() + R"(","projects":)" + projects + "}";
}

QStringList keys(const SearchCache &cache)
{
    QStringList found;
    for (const auto &entry : cache.entries)
        found.append(entry.first);
    return found;
}

} // namespace

TEST(SearchCacheFile, ContentThatIsNotAnObjectGivesAnEmptyCache)
{
    // Each of these yields an empty cache, including a truncated object and invalid UTF-8 before
    // or inside a string.
    const QByteArray garbage[] = {
        "",
        "not json {",
        "[]",
        "42",
        "null",
        "{\"github:x\":",
        "\xff\xfe{}",
        "{\"github:x\": \"\xc3\x28\"}",
    };
    for (const QByteArray &bytes : garbage) {
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_EQ(parseSearchCache(bytes, kNow), SearchCache {});
    }
}

TEST(SearchCacheFile, KeepsEntriesYoungerThanAnHourAndDropsBrokenOnes)
{
    const QByteArray file = "{"
                            R"("github:fresh":)"
        + entryJson(ago(10 * 60 * 1000))
        + ","
          R"("github:edge":)"
        + entryJson(ago(kCacheLifetimeMs - 1))
        + ","
          R"("github:hour":)"
        + entryJson(ago(kCacheLifetimeMs))
        + ","
          R"("github:future":)"
        + entryJson(cacheTimeText(kNow.addSecs(600)))
        + ","
          R"("gitlab:badtime":)"
        + entryJson("yesterday")
        + ","
          R"("gitlab:notime":{"projects":[]},)"
          R"("gitlab:noarray":{"fetchedAt":")"
        + ago(1000).toUtf8()
        + R"(","projects":{}},)"
          R"("gitlab:scalar":5,)"
          R"("gitlab:offset":)"
        + entryJson(QStringLiteral("2024-05-01T13:30:00+02:00")) + "}";
    const SearchCache cache = parseSearchCache(file, kNow);
    // Kept: 10 minutes old, one millisecond short of the lifetime, and the offset time. Dropped:
    // exactly the lifetime old (age must be strictly less), a future time, an unparsable or
    // missing time, projects not an array, and a scalar entry.
    EXPECT_EQ(keys(cache), (QStringList {"github:fresh", "github:edge", "gitlab:offset"}));
    const CacheEntry *offset = cache.find(QStringLiteral("gitlab:offset"));
    ASSERT_TRUE(offset);
    // 13:30 at +02:00 is 11:30 UTC, 30 minutes before kNow, and it is stored converted to UTC.
    EXPECT_EQ(offset->fetchedAt, kNow.addSecs(-30 * 60));
    EXPECT_EQ(offset->fetchedAt.timeSpec(), Qt::UTC);
}

TEST(SearchCacheFile, ReadsProjectsAndErrorsOfAnEntryOneByOne)
{
    const QByteArray projects
        = "["
          R"({"provider":"github","id":"1","name":"zentro","fullName":"acme/zentro","description":"",)"
          R"("webUrl":"https://example.com/z","cloneUrl":"https://example.com/z.git","topics":[],"stars":5,"language":null},)"
          R"({"provider":"sourceforge","id":"2","name":"a","fullName":"a","webUrl":"https://e/a","cloneUrl":"https://e/a"},)"
          R"(7])";
    // Within one entry, the project with an unknown provider and the bare number 7 are dropped
    // while the valid project stays; a non-text error is dropped but its entry is kept.
    const QByteArray file = R"({"github:zentro":{"fetchedAt":")" + ago(1000).toUtf8() + R"(","projects":)" + projects
        + R"(,"error":"Сервис ограничил частоту поиска. Попробуйте позже."},)"
          R"("github:other":{"fetchedAt":")"
        + ago(1000).toUtf8() + R"(","projects":[],"error":42}})";
    const SearchCache cache = parseSearchCache(file, kNow);
    ASSERT_EQ(cache.entries.size(), 2);
    EXPECT_EQ(cache.entries[0].second.projects, QList<HostedProject> {sampleProject("1")});
    EXPECT_EQ(cache.entries[0].second.error, QStringLiteral("Сервис ограничил частоту поиска. Попробуйте позже."));
    EXPECT_FALSE(cache.entries[1].second.error);
}

TEST(SearchCacheFile, RestoresRequestTimesOfTheLastMinuteOnly)
{
    // Kept: 59999 ms and 1000 ms ago. Dropped: exactly 60000 ms ago, a number, "soon", an hour
    // ahead, a non-list value, and an unknown provider key, which leaves no entry for it at all.
    const QByteArray file = R"({"__recentSearches":{"github":[")" + ago(59999).toUtf8() + R"(",")" + ago(60000).toUtf8()
        + R"(",")" + ago(1000).toUtf8() + R"(",5,"soon",")" + cacheTimeText(kNow.addSecs(3600)).toUtf8()
        + R"("],"gitlab":"not a list","bitbucket":[")" + ago(10).toUtf8() + R"("]}})";
    const SearchCache cache = parseSearchCache(file, kNow);
    EXPECT_TRUE(cache.entries.isEmpty());
    EXPECT_EQ(cache.recentSearches.keys(), QList<HostingProvider> {HostingProvider::github});
    EXPECT_EQ(cache.recentSearches.value(HostingProvider::github),
        (QList<QDateTime> {kNow.addMSecs(-59999), kNow.addMSecs(-1000)}));
}

TEST(SearchCacheFile, WritesEntriesInOrderThenTheRequestTimes)
{
    SearchCache cache;
    cache.put(QStringLiteral("gitlab:zentro"), CacheEntry {kNow.addSecs(-5), {}, std::nullopt});
    cache.put(QStringLiteral("github:zentro"), CacheEntry {kNow.addSecs(-10), {sampleProject("1")}, std::nullopt});
    // Putting an existing key replaces its entry but keeps its first position, so gitlab:zentro is
    // still written first.
    cache.put(QStringLiteral("gitlab:zentro"), CacheEntry {kNow, {}, QStringLiteral("GitLab: HTTP 500")});
    cache.recentSearches.insert(HostingProvider::github, {kNow.addSecs(-10)});
    cache.recentSearches.insert(HostingProvider::gitlab, {});

    const QByteArray text = serializeSearchCache(cache);
    // Times are written in UTC with milliseconds and Z; error is written only when present; the
    // request log comes last and includes an empty list.
    EXPECT_EQ(text.toStdString(),
        R"({"gitlab:zentro":{"fetchedAt":"2024-05-01T12:00:00.000Z","projects":[],"error":"GitLab: HTTP 500"},)"
        R"("github:zentro":{"fetchedAt":"2024-05-01T11:59:50.000Z","projects":[{"provider":"github","id":"1",)"
        R"("name":"zentro","fullName":"acme/zentro","description":"","webUrl":"https://example.com/z",)"
        R"("cloneUrl":"https://example.com/z.git","topics":[],"stars":5,"language":null}]},)"
        R"("__recentSearches":{"github":["2024-05-01T11:59:50.000Z"],"gitlab":[]}})");
    EXPECT_EQ(parseSearchCache(text, kNow), cache);
}

TEST(SearchCacheTimes, AcceptsTheIsoFormsOtherWritersUse)
{
    struct Case {
        const char *text;
        std::optional<QDateTime> expected;
    };
    const QDateTime noon = kNow;
    const Case cases[] = {
        {"2024-05-01T12:00:00.000Z", noon},
        {"2024-05-01T12:00:00Z", noon},
        {"2024-05-01T12:00:00.123456Z", noon.addMSecs(123)},
        {"2024-05-01 12:00:00.000Z", noon},
        {"2024-05-01T14:00:00+02:00", noon},
        {"2024-13-01T12:00:00Z", std::nullopt},
        {"noon", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseCacheTime(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(SearchCachePrune, DropsExpiredThenTheEarliestDownToTheCap)
{
    SearchCache cache;
    // The cache is filled exactly to the cap with times -200+i seconds, so q0 is the earliest.
    for (int i = 0; i < kMaxCacheEntries; ++i)
        cache.put(QStringLiteral("github:q%1").arg(i), CacheEntry {kNow.addSecs(-200 + i), {}, std::nullopt});
    // Exactly the lifetime old counts as expired, so prune removes it and the size is back at the
    // cap.
    cache.put(QStringLiteral("github:stale"), CacheEntry {kNow.addMSecs(-kCacheLifetimeMs), {}, std::nullopt});
    cache.prune(kNow);
    EXPECT_EQ(cache.entries.size(), kMaxCacheEntries);
    EXPECT_FALSE(cache.find(QStringLiteral("github:stale")));

    // One over the cap with nothing expired, so the earliest entry, q0, goes.
    cache.put(QStringLiteral("github:new"), CacheEntry {kNow, {}, std::nullopt});
    cache.prune(kNow);
    EXPECT_EQ(cache.entries.size(), kMaxCacheEntries);
    EXPECT_FALSE(cache.find(QStringLiteral("github:q0")));
    EXPECT_TRUE(cache.find(QStringLiteral("github:q1")));
    EXPECT_TRUE(cache.find(QStringLiteral("github:new")));
}

TEST(SearchCachePrune, AmongEqualEarliestTimesTheLastInOrderGoesFirst)
{
    SearchCache cache;
    const QDateTime early = kNow.addSecs(-500);
    cache.put(QStringLiteral("github:a"), CacheEntry {early, {}, std::nullopt});
    // Count: a, cap-2 fillers, b and c make cap+1, so exactly one entry goes; a and b share the
    // earliest time and b, later in order, is the one dropped.
    for (int i = 0; i < kMaxCacheEntries - 2; ++i)
        cache.put(QStringLiteral("github:q%1").arg(i), CacheEntry {kNow.addSecs(-100), {}, std::nullopt});
    cache.put(QStringLiteral("github:b"), CacheEntry {early, {}, std::nullopt});
    cache.put(QStringLiteral("github:c"), CacheEntry {kNow, {}, std::nullopt});
    cache.prune(kNow);
    EXPECT_TRUE(cache.find(QStringLiteral("github:a")));
    EXPECT_FALSE(cache.find(QStringLiteral("github:b")));
    EXPECT_EQ(cache.entries.size(), kMaxCacheEntries);
}
