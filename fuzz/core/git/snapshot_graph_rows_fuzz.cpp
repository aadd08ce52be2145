// The graph listing: full hashes, parents without white space, trimmed
// one-line texts.
#include "core/git/snapshot.h"
#include "support/fuzz_support.h"

using namespace corvane;

// Parses the fuzz text as graph rows, then checks each row's hash, its parents character by
// character, its three text fields and its date.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = fuzz::text(data, size);
    const QList<GitGraphRow> rows = snapshot::parseGraphRows(input);
    FUZZ_CHECK(rows.size() <= input.count(QLatin1Char('\n')) + 1);
    for (const GitGraphRow &row : rows) {
        FUZZ_CHECK(isFullHash(row.hash));
        for (const QString &parent : row.parents) {
            FUZZ_CHECK(!parent.isEmpty() && !fuzz::hasNul(parent));
            // Every character is checked, so white space anywhere in a parent fails, not only at
            // its ends.
            for (QChar c : parent)
                FUZZ_CHECK(!c.isSpace());
        }
        for (const QString &field : {row.subject, row.author, row.refs})
            FUZZ_CHECK(fuzz::isTrimmed(field) && !fuzz::hasNul(field) && !fuzz::hasLineBreak(field));
        // A missing date passes; a present one must be valid.
        FUZZ_CHECK(!row.date || row.date->isValid());
    }
    return 0;
}
