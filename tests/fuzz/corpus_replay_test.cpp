// Every committed fuzz input goes through its target's checks in the
// ordinary build, so a parser change that breaks an invariant the fuzzer once
// explored fails the suite, not only a later fuzzing run. A broken
// invariant aborts with its condition named; the test names the input first.

#include "replay_targets.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace corvane::test {

// Names the target in test listings instead of dumping its bytes.
void PrintTo(const ReplayTarget &target, std::ostream *out)
{
    *out << target.name;
}

} // namespace corvane::test

namespace {

using corvane::test::kReplayTargets;
using corvane::test::ReplayTarget;

class CorpusReplay : public ::testing::TestWithParam<ReplayTarget> { };

TEST_P(CorpusReplay, EveryInputKeepsTheTargetsInvariants)
{
    const ReplayTarget target = GetParam();
    const QDir corpus(QStringLiteral(CORVANE_FUZZ_CORPUS_DIR "/") + QLatin1String(target.name));
    const QStringList inputs = corpus.entryList(QDir::Files, QDir::Name);
    // A target without committed inputs would pass here while guarding nothing.
    ASSERT_FALSE(inputs.isEmpty()) << "no corpus at " << corpus.path().toStdString();
    for (const QString &name : inputs) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QByteArray data = file.readAll();
        // Said before the run: a broken invariant aborts the program.
        std::fprintf(stderr, "%s\r", file.fileName().toLocal8Bit().constData());
        EXPECT_EQ(
            target.run(reinterpret_cast<const std::uint8_t *>(data.constData()), static_cast<std::size_t>(data.size())),
            0)
            << file.fileName().toStdString();
    }
    std::fprintf(stderr, "%s: %lld inputs\n", target.name, static_cast<long long>(inputs.size()));
}

INSTANTIATE_TEST_SUITE_P(FuzzTargets, CorpusReplay, ::testing::ValuesIn(kReplayTargets),
    [](const ::testing::TestParamInfo<ReplayTarget> &info) { return std::string(info.param.name); });

} // namespace
