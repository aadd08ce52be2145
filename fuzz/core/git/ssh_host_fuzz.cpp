// SSH host detection: a host is never empty and never holds a path; web,
// file and Windows drive addresses are never taken for SSH.
#include "core/git/branches.h"
#include "support/fuzz_support.h"

#include <QRegularExpression>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QRegularExpression notSsh(
        QStringLiteral(R"(^(?:https?://|file://|[A-Za-z]:[\\/]))"), QRegularExpression::CaseInsensitiveOption);
    const QString url = fuzz::text(data, size);
    const std::optional<QString> host = branches::sshHost(url);
    if (host)
        FUZZ_CHECK(!host->isEmpty() && !host->contains(QLatin1Char('/')));
    if (notSsh.match(url).hasMatch())
        FUZZ_CHECK(!host);
    return 0;
}
