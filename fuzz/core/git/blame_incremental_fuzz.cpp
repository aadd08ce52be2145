// Incremental blame output (`git blame --porcelain --incremental`) fed in
// pieces: the first byte of the input chooses where the pieces are cut.
// Whatever the cuts, the parser reads the same ranges.
#include "core/git/blame.h"
#include "support/fuzz_support.h"

#include <QByteArrayView>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = 1 + data[0] % 17;
    const QByteArrayView input(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    blame::IncrementalBlameParser whole;
    const QList<blame::BlameRange> expected = whole.feed(input);
    blame::IncrementalBlameParser pieces;
    QList<blame::BlameRange> ranges;
    for (qsizetype at = 0; at < input.size(); at += piece)
        ranges += pieces.feed(input.sliced(at, std::min(piece, input.size() - at)));
    FUZZ_CHECK(ranges == expected);
    FUZZ_CHECK(ranges.size() <= input.count('\n'));
    for (const blame::BlameRange &range : ranges) {
        FUZZ_CHECK(range.hash.size() == 40);
        FUZZ_CHECK(range.finalLine >= 1 && range.count >= 1 && range.originalLine >= 1);
        FUZZ_CHECK(pieces.commits().contains(range.hash));
    }
    for (const blame::BlameCommit &commit : pieces.commits()) {
        FUZZ_CHECK(!fuzz::hasLineBreak(commit.author) && !fuzz::hasLineBreak(commit.summary));
        FUZZ_CHECK(!commit.previousHash || commit.previousHash->size() == 40);
        FUZZ_CHECK(!commit.authorTime || commit.authorTime->isValid());
    }
    return 0;
}
