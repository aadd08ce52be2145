// No input may crash the consent check, and a record written for any
// revision text must count for exactly that revision.
#include "core/app/onboarding_store.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    OnboardingStore::recordAccepts(bytes, QString(64, u'0'));

    // The input as a revision text: whatever it is, our own record accepts it.
    const QString anyRevision = QString::fromUtf8(bytes);
    const QByteArray record = OnboardingStore::encodeRecord(anyRevision, QDateTime::currentDateTimeUtc());
    if (!OnboardingStore::recordAccepts(record, anyRevision)
        || OnboardingStore::recordAccepts(record, anyRevision + u'x'))
        std::abort();
    return 0;
}
