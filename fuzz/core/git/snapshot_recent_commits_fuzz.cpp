// `git log --format=%H%x00%s%x00%an%x00%aI` as the snapshot reads it:
// short hashes of at most seven characters, one-line fields.
#include "core/git/snapshot.h"
#include "support/fuzz_support.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = fuzz::text(data, size);
    const QList<GitCommit> commits = snapshot::parseRecentCommits(input);
    FUZZ_CHECK(commits.size() <= input.count(QLatin1Char('\n')) + 1);
    for (const GitCommit &commit : commits) {
        FUZZ_CHECK(!commit.hash.isEmpty() && commit.hash.size() <= 7);
        for (const QString &field : {commit.hash, commit.subject, commit.author})
            FUZZ_CHECK(!fuzz::hasNul(field) && !fuzz::hasLineBreak(field));
        FUZZ_CHECK(!commit.date || commit.date->isValid());
    }
    return 0;
}
