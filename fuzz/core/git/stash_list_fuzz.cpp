// `git stash list --format=%gd%x00%H%x00%gs`: one entry per line at most,
// each field on one line.
#include "core/git/stashes.h"
#include "support/fuzz_support.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = fuzz::text(data, size);
    const QList<GitStash> stashes = stashes::parseStashList(input);
    FUZZ_CHECK(stashes.size() <= input.count(QLatin1Char('\n')) + 1);
    for (const GitStash &stash : stashes)
        for (const QString &field : {stash.hash, stash.selector, stash.description})
            FUZZ_CHECK(!fuzz::hasNul(field) && !fuzz::hasLineBreak(field));
    return 0;
}
