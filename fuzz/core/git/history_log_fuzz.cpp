// A history page (`git log --format=%H%x00%s%x00%an%x00%aI`): entries with
// a hash and one-line fields.
#include "core/git/history.h"
#include "support/fuzz_support.h"

using namespace corvane;

// Turns the fuzz bytes into text, runs history::parseHistory on it, then checks the number of
// commits and every field of each one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = fuzz::text(data, size);
    const QList<GitCommit> commits = history::parseHistory(input);
    // Each commit takes a line: n line breaks leave at most n + 1 lines, so two breaks allow three
    // commits.
    FUZZ_CHECK(commits.size() <= input.count(QLatin1Char('\n')) + 1);
    for (const GitCommit &commit : commits) {
        FUZZ_CHECK(!commit.hash.isEmpty());
        for (const QString &field : {commit.hash, commit.subject, commit.author})
            FUZZ_CHECK(!fuzz::hasNul(field) && !fuzz::hasLineBreak(field));
        FUZZ_CHECK(!commit.date || commit.date->isValid());
    }
    return 0;
}
