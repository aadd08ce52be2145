// Any bytes either give nothing (the defaults stay) or a whole, consistent
// settings value: writing it and reading it back must give the same text, and
// every invariant the rest of the application relies on must hold.
#include "core/app/recent_repositories.h"
#include "core/app/settings_file.h"
#include "core/git/records.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto settings = decodeSettings(bytes);
    if (!settings)
        return 0;

    if (settings->recentRepositories.size() > RecentRepositories::maxEntries
        || settings->recentRepositories != RecentRepositories::unique(settings->recentRepositories))
        std::abort();
    for (const DeletedBranchEvent &event : settings->deletedBranches) {
        if (!isFullHash(event.hash))
            std::abort();
    }
    if (settings->lastPath && settings->lastPath->isEmpty())
        std::abort();
    if (settings->languagePreference && *settings->languagePreference != QLatin1String("en")
        && *settings->languagePreference != QLatin1String("ru") && *settings->languagePreference != QLatin1String("uk"))
        std::abort();

    const QByteArray written = encodeSettings(*settings);
    const auto reread = decodeSettings(written);
    if (!reread || encodeSettings(*reread) != written)
        std::abort();
    return 0;
}
