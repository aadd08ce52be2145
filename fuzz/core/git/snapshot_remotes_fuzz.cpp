// `git remote -v`: labels and names without repeats, names without the
// ASCII white space that ends a name in git's output (a no-break or an
// ideographic space is allowed in a remote name and stays in it), and no
// label that still carries credentials.
#include "core/git/snapshot.h"
#include "support/fuzz_support.h"

#include <QSet>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const snapshot::RemoteListing listing = snapshot::parseRemotes(fuzz::text(data, size));
    FUZZ_CHECK(listing.labels.isEmpty() == listing.names.isEmpty());
    FUZZ_CHECK(listing.labels.size() == QSet<QString>(listing.labels.cbegin(), listing.labels.cend()).size());
    FUZZ_CHECK(listing.names.size() == QSet<QString>(listing.names.cbegin(), listing.names.cend()).size());
    for (const QString &name : listing.names) {
        FUZZ_CHECK(!name.isEmpty());
        for (QChar c : name)
            FUZZ_CHECK(c.unicode() >= 0x80 || !c.isSpace());
    }
    for (const QString &label : listing.labels) {
        FUZZ_CHECK(label.contains(QStringLiteral(" · ")));
        FUZZ_CHECK(redactCredentials(label) == label);
    }
    return 0;
}
