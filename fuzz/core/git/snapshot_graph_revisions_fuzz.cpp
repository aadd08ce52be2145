// Extra graph revisions reach git's command line: only full lower-case
// hashes may pass, all of them do, and their order is kept.
#include "core/git/snapshot.h"
#include "support/fuzz_support.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QStringList revisions = fuzz::text(data, size).split(QLatin1Char('\n'));
    QStringList expected;
    for (const QString &revision : revisions)
        if (isFullHash(revision))
            expected.append(revision);
    FUZZ_CHECK(snapshot::acceptedGraphRevisions(revisions) == expected);
    return 0;
}
