// Any bytes as the search cache file must give an empty or valid cache:
// every entry fresh, every project cloneable, and a cache that survives
// being written and read back unchanged.
#include "core/search/search_cache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace corvane;
using namespace corvane::detail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QDateTime now = QDateTime::fromString(QStringLiteral("2024-05-01T12:00:00.000Z"), Qt::ISODateWithMs);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const SearchCache cache = parseSearchCache(bytes, now);

    for (const auto &[key, entry] : cache.entries) {
        if (key == QLatin1String(kRecentSearchesKey) || !isRecent(entry.fetchedAt, now, kCacheLifetimeMs))
            std::abort();
        for (const HostedProject &project : entry.projects)
            if (!isWebUrl(project.cloneUrl))
                std::abort();
    }
    for (const QList<QDateTime> &times : cache.recentSearches)
        for (const QDateTime &time : times)
            if (!isRecent(time, now, kRateWindowMs))
                std::abort();

    if (parseSearchCache(serializeSearchCache(cache), now) != cache)
        std::abort();
    return 0;
}
