// `git status --porcelain=v1 --branch -z` output: two-letter codes,
// non-empty paths, a source path only for renames and copies, and
// counts that are never negative.
#include "core/git/snapshot.h"
#include "support/fuzz_support.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = fuzz::text(data, size);
    const snapshot::StatusListing listing = snapshot::parseStatus(input);
    FUZZ_CHECK(listing.ahead >= 0 && listing.behind >= 0);
    FUZZ_CHECK(listing.changes.size() <= input.count(QChar(0)) + input.count(QLatin1Char('\n')) + 1);
    for (const GitChange &change : listing.changes) {
        FUZZ_CHECK(change.status.size() == 2);
        FUZZ_CHECK(!change.path.isEmpty() && !fuzz::hasNul(change.path));
        if (change.originalPath) {
            FUZZ_CHECK(change.status.contains(QLatin1Char('R')) || change.status.contains(QLatin1Char('C')));
            FUZZ_CHECK(!fuzz::hasNul(*change.originalPath));
        }
    }
    return 0;
}
