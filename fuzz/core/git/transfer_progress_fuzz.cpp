// Progress reports: whatever git (or a remote speaking through it) prints,
// a report's counters are consistent, its title is one trimmed line, and
// the reports do not depend on how the stream was cut into pieces.
#include "core/git/transfer_progress.h"
#include "support/fuzz_support.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView stream(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<TransferProgress> whole = ProgressReader().feed(stream);
    for (const TransferProgress &report : whole) {
        FUZZ_CHECK(!report.title.isEmpty() && fuzz::isTrimmed(report.title));
        FUZZ_CHECK(!report.title.contains(QLatin1Char('\r')) && !fuzz::hasLineBreak(report.title));
        FUZZ_CHECK(report.current >= 0);
        FUZZ_CHECK(report.percent.has_value() == report.total.has_value());
        if (report.percent)
            FUZZ_CHECK(
                *report.percent >= 0 && *report.percent <= 100 && *report.total > 0 && report.current <= *report.total);
        FUZZ_CHECK(!progress::describe(report).isEmpty());
    }
    const qsizetype cut = stream.size() / 2;
    ProgressReader reader;
    QList<TransferProgress> pieces = reader.feed(stream.first(cut));
    pieces += reader.feed(stream.sliced(cut));
    FUZZ_CHECK(pieces == whole);
    return 0;
}
