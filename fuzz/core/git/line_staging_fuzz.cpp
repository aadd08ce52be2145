// One file's `git diff` output: the parser and the map of shown rows agree,
// and a patch built from any choice of lines is well formed.
#include "core/git/line_staging.h"
#include "support/fuzz_support.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const linestaging::FileDiff diff = linestaging::parseFileDiff(input);
    const int count = diff.lineCount();
    for (const linestaging::TextRow &row : linestaging::textRows(input)) {
        FUZZ_CHECK(row.line < count);
        FUZZ_CHECK(row.hunk < diff.hunks.size());
    }
    // Every other changed line, in both directions.
    QSet<int> chosen;
    for (int i = 0; i < count; i += 2)
        chosen.insert(i);
    for (const auto direction : {linestaging::Direction::Forward, linestaging::Direction::Reverse}) {
        const QByteArray patch = linestaging::buildPatch(diff, chosen, direction, QStringLiteral("f"));
        FUZZ_CHECK(patch.isEmpty() || patch.endsWith('\n'));
        const linestaging::FileDiff again = linestaging::parseFileDiff(patch);
        FUZZ_CHECK(patch.isEmpty() || !again.hunks.isEmpty());
    }
    return 0;
}
