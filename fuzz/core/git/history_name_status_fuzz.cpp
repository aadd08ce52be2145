// `git diff --name-status -z --find-renames`: a source path exactly for
// renames and copies, and never more entries than field pairs.
#include "core/git/history.h"
#include "support/fuzz_support.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = fuzz::text(data, size);
    const QList<GitCommitFile> files = history::parseNameStatus(input);
    FUZZ_CHECK(files.size() * 2 <= input.count(QChar(0)) + 1);
    for (const GitCommitFile &file : files) {
        const bool renameOrCopy = file.status.startsWith(QLatin1Char('R')) || file.status.startsWith(QLatin1Char('C'));
        FUZZ_CHECK(file.oldPath.has_value() == renameOrCopy);
        FUZZ_CHECK(!fuzz::hasNul(file.path) && !fuzz::hasNul(file.status));
        FUZZ_CHECK(!file.oldPath || !fuzz::hasNul(*file.oldPath));
    }
    return 0;
}
