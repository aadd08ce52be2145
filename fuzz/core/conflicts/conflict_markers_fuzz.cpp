// Feeds arbitrary bytes, as UTF-8 text, to the conflict-marker grammar.
// Checks that the hand-written line scanner agrees with the marker pattern,
// that a found block lies inside the text and is shaped like one, and that
// decoded text always encodes back to the same bytes.

#include "core/conflicts/conflict_resolution.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace corvane::conflicts;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const std::optional<QString> decoded = decodeConflictText(bytes))
        require(decoded->toUtf8() == bytes);

    const QString text = QString::fromUtf8(bytes);
    static const QRegularExpression pattern(
        QStringLiteral("^(?:<{7,}|>{7,}|\\|{7,})(?: .*)?\\r?$"), QRegularExpression::MultilineOption);
    const bool marked = hasConflictMarkers(text);
    require(marked == pattern.match(text).hasMatch());

    const std::optional<ConflictBlock> block = firstConflictBlock(text);
    if (!block)
        return 0;
    require(0 <= block->start && block->start < block->end && block->end <= text.size());
    require(block->start == 0 || text[block->start - 1] == QLatin1Char('\n'));
    require(block->end == text.size() || text[block->end - 1] == QLatin1Char('\n'));
    const QStringView inside = QStringView(text).sliced(block->start, block->end - block->start);
    require(inside.startsWith(QLatin1String("<<<<<<<")));
    require(block->ours.size() + block->theirs.size() < inside.size());
    require(inside.indexOf(block->ours) >= 0 && inside.lastIndexOf(block->theirs) >= 0);
    // An opening marker line is always a marker line.
    require(marked);
    return 0;
}
