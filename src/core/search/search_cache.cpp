/*
 * Keeps search answers as an ordered list of keyed entries plus per-provider request times, and
 * converts both to and from one JSON object. Parsing reads the file key by key, so a broken or
 * stale entry is dropped without losing the rest. Serializing writes the entries in list order and
 * then the request times.
 */
#include "core/search/search_cache.h"

#include "core/app/settings_file.h"
#include "core/files/file_jobs.h"

#include <QDir>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace corvane::detail {

using Json = nlohmann::ordered_json;

bool isRecent(const QDateTime &time, const QDateTime &now, qint64 windowMs)
{
    // msecsTo is negative for a later time. With the one-hour window, an entry fetched 3,599,999
    // ms before now is recent, and one fetched exactly 3,600,000 ms before is not.
    const qint64 age = time.msecsTo(now);
    return age >= 0 && age < windowMs;
}

const CacheEntry *SearchCache::find(const QString &key) const
{
    // A linear scan, bounded by kMaxCacheEntries once pruned. The pointer points into `entries`,
    // so don't keep it across put or prune, which can move or remove that element.
    for (const auto &[entryKey, entry] : entries)
        if (entryKey == key)
            return &entry;
    return nullptr;
}

void SearchCache::put(const QString &key, CacheEntry entry)
{
    // Replacing in place keeps the key's position, so the file order stays stable across
    // refreshes.
    for (auto &[entryKey, existing] : entries) {
        if (entryKey == key) {
            existing = std::move(entry);
            return;
        }
    }
    entries.append({key, std::move(entry)});
}

void SearchCache::prune(const QDateTime &now)
{
    // Stale entries go first, so the size cap only evicts fresh ones. With 122 fresh entries left,
    // the loop below runs twice, and each pass scans for the smallest fetchedAt.
    entries.removeIf([&now](const std::pair<QString, CacheEntry> &item) {
        return !isRecent(item.second.fetchedAt, now, kCacheLifetimeMs);
    });
    while (entries.size() > kMaxCacheEntries) {
        qsizetype earliest = 0;
        for (qsizetype i = 1; i < entries.size(); ++i)
            if (entries[i].second.fetchedAt <= entries[earliest].second.fetchedAt)
                earliest = i;
        entries.removeAt(earliest);
    }
}

QString cacheKey(HostingProvider provider, const QString &normalizedQuery)
{
    // Lower-casing lets "Qt" and "QT" share one entry.
    return providerValueName(provider) + QLatin1Char(':') + normalizedQuery.toLower();
}

QString cacheTimeText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> parseCacheTime(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Index 10 follows the 10-character YYYY-MM-DD date. Only when the strict parse fails and a
    // blank sits there is the text retried with T in its place.
    if (!time.isValid() && text.size() > 10 && text.at(10) == QLatin1Char(' ')) {
        // Also accept a blank between date and time, as ISO 8601 allows.
        QString withT = text;
        withT[10] = QLatin1Char('T');
        time = QDateTime::fromString(withT, Qt::ISODateWithMs);
    }
    if (!time.isValid())
        return std::nullopt;
    return time.toUTC();
}

namespace {

QList<QDateTime> recentTimes(const Json &times, const QDateTime &now)
{
    QList<QDateTime> kept;
    if (!times.is_array())
        return kept;
    for (const Json &value : times) {
        if (!value.is_string())
            continue;
        const std::optional<QDateTime> time
            = parseCacheTime(QString::fromStdString(value.get_ref<const std::string &>()));
        // Only times inside the one-minute rate window are kept, so older request times vanish on
        // load. Non-string or unparsable items are skipped one at a time.
        if (time && isRecent(*time, now, kRateWindowMs))
            kept.append(*time);
    }
    return kept;
}

std::optional<CacheEntry> entryFromJson(const Json &value, const QDateTime &now)
{
    if (!value.is_object())
        return std::nullopt;
    const auto fetchedAt = value.find("fetchedAt");
    const auto projects = value.find("projects");
    if (fetchedAt == value.end() || !fetchedAt->is_string() || projects == value.end() || !projects->is_array())
        return std::nullopt;
    const std::optional<QDateTime> time
        = parseCacheTime(QString::fromStdString(fetchedAt->get_ref<const std::string &>()));
    if (!time || !isRecent(*time, now, kCacheLifetimeMs))
        return std::nullopt;
    CacheEntry entry;
    entry.fetchedAt = *time;
    // A project that HostedProject::fromJson rejects is skipped, so one bad project keeps the rest
    // of the entry.
    for (const Json &project : *projects)
        if (std::optional<HostedProject> read = HostedProject::fromJson(project))
            entry.projects.append(std::move(*read));
    const auto error = value.find("error");
    if (error != value.end() && error->is_string())
        entry.error = QString::fromStdString(error->get_ref<const std::string &>());
    return entry;
}

} // namespace

SearchCache parseSearchCache(const QByteArray &bytes, const QDateTime &now)
{
    SearchCache cache;
    // With exceptions turned off, nlohmann returns a discarded value for malformed input instead
    // of throwing.
    const Json root = Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return cache;
    for (const auto &[key, value] : root.items()) {
        if (key == kRecentSearchesKey) {
            if (!value.is_object())
                continue;
            // Only known providers are read. A provider whose times are not an array gets no map
            // entry at all, not an empty list.
            for (HostingProvider provider : kHostingProviders) {
                const auto times = value.find(providerValueName(provider).toStdString());
                if (times != value.end() && times->is_array())
                    cache.recentSearches.insert(provider, recentTimes(*times, now));
            }
            continue;
        }
        if (std::optional<CacheEntry> entry = entryFromJson(value, now))
            cache.put(QString::fromStdString(key), std::move(*entry));
    }
    return cache;
}

QByteArray serializeSearchCache(const SearchCache &cache)
{
    Json root = Json::object();
    for (const auto &[key, entry] : cache.entries) {
        Json projects = Json::array();
        for (const HostedProject &project : entry.projects)
            projects.push_back(project.toJson());
        Json value = Json::object();
        value["fetchedAt"] = cacheTimeText(entry.fetchedAt).toStdString();
        value["projects"] = std::move(projects);
        if (entry.error)
            value["error"] = entry.error->toStdString();
        root[key.toStdString()] = std::move(value);
    }
    Json recent = Json::object();
    for (auto it = cache.recentSearches.cbegin(); it != cache.recentSearches.cend(); ++it) {
        Json times = Json::array();
        for (const QDateTime &time : it.value())
            times.push_back(cacheTimeText(time).toStdString());
        recent[providerValueName(it.key()).toStdString()] = std::move(times);
    }
    root[kRecentSearchesKey] = std::move(recent);
    // Compact output. The replace handler substitutes invalid UTF-8 instead of throwing during
    // dump.
    return QByteArray::fromStdString(root.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString searchCacheFolder()
{
    return homeFolder() + QStringLiteral("/.corvane");
}

QString searchCacheFilePath()
{
    return searchCacheFolder() + QStringLiteral("/project_search_cache.json");
}

bool writeSearchCacheFile(const QString &path, const QByteArray &bytes)
{
    // If the folder cannot be made, no write is attempted.
    return files::ensureFolder(QFileInfo(path).absolutePath()) && files::writeAtomically(path, bytes);
}

} // namespace corvane::detail
