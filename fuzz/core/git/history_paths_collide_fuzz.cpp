// The ignored-file collision rule on non-empty paths: symmetric, a
// superset when case is ignored, and a path always collides with itself
// and with what lies inside it; the whole-list search agrees with it.
#include "core/git/history.h"
#include "support/fuzz_support.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto [first, second] = fuzz::splitAtNul(fuzz::text(data, size));
    // Git never lists an empty path; callers skip them.
    if (first.isEmpty() || second.isEmpty())
        return 0;
    for (const bool ignoreCase : {false, true})
        FUZZ_CHECK(
            history::pathsCollide(first, second, ignoreCase) == history::pathsCollide(second, first, ignoreCase));
    if (history::pathsCollide(first, second, false))
        FUZZ_CHECK(history::pathsCollide(first, second, true));
    // The set-based search over whole lists agrees with the pairwise rule.
    for (const bool ignoreCase : {false, true})
        FUZZ_CHECK(history::firstCollision({first}, {second}, ignoreCase).has_value()
            == history::pathsCollide(first, second, ignoreCase));
    FUZZ_CHECK(history::pathsCollide(first, first, false));
    FUZZ_CHECK(history::pathsCollide(first, first + QStringLiteral("/inside"), false));
    return 0;
}
