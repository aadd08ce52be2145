// `git tag --list --format=...`: named tags with one-line fields.
#include "core/git/snapshot.h"
#include "support/fuzz_support.h"

using namespace corvane;

// Parses the fuzz text as a tag list, then checks the count and each tag's name and short hash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = fuzz::text(data, size);
    const QList<GitTag> tags = snapshot::parseTags(input);
    FUZZ_CHECK(tags.size() <= input.count(QLatin1Char('\n')) + 1);
    for (const GitTag &tag : tags) {
        // Only the name must be non-empty; an empty short hash still passes.
        FUZZ_CHECK(!tag.name.isEmpty());
        for (const QString &field : {tag.name, tag.shortHash})
            FUZZ_CHECK(!fuzz::hasNul(field) && !fuzz::hasLineBreak(field));
    }
    return 0;
}
