#pragma once

#include "core/search/hosted_project.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

namespace corvane::detail {

// Search answers are reused for an hour; a service gets at most
// kSearchesPerMinute searches that reach the network in any minute.
inline constexpr qint64 kCacheLifetimeMs = 60 * 60 * 1000;
inline constexpr qint64 kRateWindowMs = 60 * 1000;
inline constexpr int kSearchesPerMinute = 4;
inline constexpr int kMaxCacheEntries = 120;

// Reserved key of the cache file holding the recent request times.
inline constexpr const char *kRecentSearchesKey = "__recentSearches";

struct CacheEntry {
    QDateTime fetchedAt; // UTC
    QList<HostedProject> projects;
    std::optional<QString> error;

    bool operator==(const CacheEntry &) const = default;
};

// True while `time` lies less than `windowMs` in the past. A time in the
// future (the clock was set back, or the file was edited) is not trusted: it
// would otherwise keep an entry fresh, or a service blocked, until that date.
bool isRecent(const QDateTime &time, const QDateTime &now, qint64 windowMs);

// The search cache with the recent request times, in file order.
struct SearchCache {
    QList<std::pair<QString, CacheEntry>> entries;
    QMap<HostingProvider, QList<QDateTime>> recentSearches;

    const CacheEntry *find(const QString &key) const;
    // Replaces an existing entry in its place, else appends.
    void put(const QString &key, CacheEntry entry);
    // Drops entries an hour old or older, then the earliest fetched (the last
    // one in order among equal times) until at most kMaxCacheEntries remain.
    void prune(const QDateTime &now);

    bool operator==(const SearchCache &) const = default;
};

// The cache key: the provider's value name, ":" and the query in lower case.
QString cacheKey(HostingProvider provider, const QString &normalizedQuery);

// Reads a cache file's bytes. Anything that is not a JSON object gives an
// empty cache; entries and times that are broken or too old are dropped one
// by one. Never throws.
SearchCache parseSearchCache(const QByteArray &bytes, const QDateTime &now);
// The whole file: entries in order, then "__recentSearches".
QByteArray serializeSearchCache(const SearchCache &cache);

// UTC ISO 8601 with milliseconds, as the file stores times.
QString cacheTimeText(const QDateTime &time);
std::optional<QDateTime> parseCacheTime(const QString &text);

// $HOME (else %USERPROFILE%, else the working folder) + "/.corvane".
QString searchCacheFolder();
QString searchCacheFilePath();

// Replaces the cache file at `path` whole with `bytes`, creating its folder:
// a second Corvane saving its cache at the same moment never leaves a torn
// file. Blocks on the disk, so the service runs it as a file job. False on
// any failure; the previous file then stays.
bool writeSearchCacheFile(const QString &path, const QByteArray &bytes);

} // namespace corvane::detail
