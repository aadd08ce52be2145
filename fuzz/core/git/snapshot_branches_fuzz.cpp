// `git branch --format=...` output: every entry is a clean one-line name.
#include "core/git/snapshot.h"
#include "support/fuzz_support.h"

using namespace corvane;

// Decodes the fuzz bytes as text, parses them as a branch listing, then checks the count and every
// branch's name and upstream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = fuzz::text(data, size);
    const QList<GitBranch> branches = snapshot::parseBranches(input);
    FUZZ_CHECK(branches.size() <= input.count(QLatin1Char('\n')) + 1);
    for (const GitBranch &branch : branches) {
        FUZZ_CHECK(fuzz::isTrimmed(branch.name) && !fuzz::hasNul(branch.name) && !fuzz::hasLineBreak(branch.name));
        // A branch counts as remote exactly when its name starts with "remotes/"; a mismatch
        // either way fails.
        FUZZ_CHECK(branch.isRemote == branch.name.startsWith(QLatin1String("remotes/")));
        // An upstream, when present, must be non-empty and keep the same one-line rules as the
        // name.
        if (branch.upstream) {
            FUZZ_CHECK(!branch.upstream->isEmpty() && fuzz::isTrimmed(*branch.upstream));
            FUZZ_CHECK(!fuzz::hasNul(*branch.upstream) && !fuzz::hasLineBreak(*branch.upstream));
        }
    }
    return 0;
}
