// The folder a clone creates: always one non-empty name directly inside
// the chosen parent folder. Input: URL, NUL, parent folder.
#include "core/git/creation.h"
#include "support/fuzz_support.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto [url, parent] = fuzz::splitAtNul(fuzz::text(data, size));
    QString base = parent;
    while (base.endsWith(QLatin1Char('/')) || base.endsWith(QLatin1Char('\\')))
        base.chop(1);
    const QString target = creation::cloneTargetPath(url, parent);
    FUZZ_CHECK(target.startsWith(base + QLatin1Char('/')));
    const QString name = target.mid(base.size() + 1);
    FUZZ_CHECK(!name.isEmpty());
    for (const QChar separator : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')})
        FUZZ_CHECK(!name.contains(separator));
    return 0;
}
