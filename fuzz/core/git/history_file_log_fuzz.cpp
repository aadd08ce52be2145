// A file's history (`git log -z --name-status --follow` with the history's
// commit fields): commits each with the file as it changed there.
#include "core/git/history.h"
#include "support/fuzz_support.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = fuzz::text(data, size);
    const QList<history::FileHistoryEntry> entries = history::parseFileHistory(input);
    FUZZ_CHECK(entries.size() <= input.count(QChar(0)) / 3 + 1);
    for (const history::FileHistoryEntry &entry : entries) {
        FUZZ_CHECK(entry.commit.hash.size() == 40);
        FUZZ_CHECK(!fuzz::hasNul(entry.commit.subject) && !fuzz::hasNul(entry.file.path));
        FUZZ_CHECK(!entry.commit.date || entry.commit.date->isValid());
        FUZZ_CHECK(entry.file.status.isEmpty() || !entry.file.path.isEmpty() || entry.file.oldPath);
    }
    return 0;
}
