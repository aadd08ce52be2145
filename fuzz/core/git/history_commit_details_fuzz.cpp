// `git show --no-patch --format=%H%x00%P%x00%an%x00%aI%x00%B`: the first
// input line is the hash asked for, the rest is what git printed.
#include "core/git/history.h"
#include "support/fuzz_support.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = fuzz::text(data, size);
    const qsizetype lineEnd = input.indexOf(QLatin1Char('\n'));
    const QString fullHash = lineEnd < 0 ? input : input.left(lineEnd);
    const QString output = lineEnd < 0 ? QString() : input.mid(lineEnd + 1);
    GitCommitDetails details;
    try {
        details = history::parseCommitDetails(fullHash, output);
    } catch (const GitError &) {
        return 0; // refusing malformed output with a message is allowed
    }
    FUZZ_CHECK(details.commit.hash == fullHash);
    FUZZ_CHECK(!fuzz::hasLineBreak(details.commit.subject));
    FUZZ_CHECK(!details.commit.date || details.commit.date->isValid());
    for (const QString &parent : details.parents)
        FUZZ_CHECK(!parent.contains(QLatin1Char(' ')) && !fuzz::hasNul(parent));
    return 0;
}
