// Credential redaction: running it twice changes nothing, text without an
// at sign passes untouched, and no user part other than "***" is left
// after an HTTP(S), SSH or git+ssh scheme.
#include "core/git/git_result.h"
#include "support/fuzz_support.h"

#include <QRegularExpression>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QRegularExpression credential(
        QStringLiteral(R"((https?://|(?:git\+)?ssh://)([^\s/@]+)@)"), QRegularExpression::CaseInsensitiveOption);
    const QString input = fuzz::text(data, size);
    const QString redacted = redactCredentials(input);
    FUZZ_CHECK(redactCredentials(redacted) == redacted);
    if (!input.contains(QLatin1Char('@')))
        FUZZ_CHECK(redacted == input);
    for (auto it = credential.globalMatch(redacted); it.hasNext();)
        FUZZ_CHECK(it.next().capturedView(2) == QLatin1String("***"));
    return 0;
}
