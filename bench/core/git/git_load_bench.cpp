// What a repository load costs compared with the git processes it runs.
//
// BM_RawCommands runs the commands of one load straight through QProcess
// (two, five in parallel, then the current branch and the graph walk) and only collects the
// bytes; BM_Load runs GitService's load, which adds the runner, decoding and
// parsing. BM_LoadVersusRaw alternates the two inside one measurement, so a
// busy machine slows both alike, and reports their ratio (aim: at most 1.15).
//
// The repository is generated once into the build tree (see
// bench/support/big_repository.h); CORVANE_BENCH_REPO=<path> measures an
// existing repository instead.
#include "bench/support/big_repository.h"
#include "bench/support/raw_git.h"
#include "bench/support/run_task.h"
#include "core/git/git_service.h"
#include "core/git/snapshot.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

using namespace corvane;

namespace {

QString repositoryUnderTest()
{
    static const QString path = bench::repositoryUnderTest();
    return path;
}

GitService &service()
{
    return bench::resolvedService();
}

qint64 runTogether(const QList<QStringList> &commands)
{
    return bench::runGitTogether(service().runner(), repositoryUnderTest(), commands);
}

qint64 runRawLoad()
{
    const snapshot::LoadCommands commands = snapshot::loadCommands({});
    qint64 bytes = runTogether(commands.preflight());
    bytes += runTogether(commands.batch());
    bytes += runTogether({commands.currentBranch});
    bytes += runTogether({commands.graph});
    return bytes;
}

RepositorySnapshot runLoad()
{
    return bench::runToCompletion(service().load(repositoryUnderTest()));
}

double elapsedMs(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Generates the repository and resolves git before anything is timed.
void prepare()
{
    repositoryUnderTest();
    service();
}

void BM_RawCommands(benchmark::State &state)
{
    prepare();
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = runRawLoad();
    state.counters["output_bytes"] = static_cast<double>(bytes);
}

void BM_Load(benchmark::State &state)
{
    prepare();
    qsizetype changes = 0;
    for (auto _ : state) {
        const RepositorySnapshot snapshot = runLoad();
        changes = snapshot.changes.size();
        benchmark::DoNotOptimize(snapshot);
    }
    state.counters["changes"] = static_cast<double>(changes);
}

void BM_LoadVersusRaw(benchmark::State &state)
{
    prepare();
    double rawMs = 0;
    double loadMs = 0;
    bool loadFirst = false;
    for (auto _ : state) {
        // Alternate the order so neither side always runs on a warmer cache.
        loadFirst = !loadFirst;
        QElapsedTimer timer;
        double raw = 0;
        double load = 0;
        for (int side = 0; side < 2; ++side) {
            const bool measureLoad = (side == 0) == loadFirst;
            timer.start();
            if (measureLoad)
                benchmark::DoNotOptimize(runLoad());
            else
                benchmark::DoNotOptimize(runRawLoad());
            (measureLoad ? load : raw) = elapsedMs(timer);
        }
        rawMs += raw;
        loadMs += load;
        state.SetIterationTime(load / 1000.0);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["raw_ms"] = rawMs / iterations;
    state.counters["load_ms"] = loadMs / iterations;
    state.counters["ratio"] = rawMs > 0 ? loadMs / rawMs : 0;
}

} // namespace

BENCHMARK(BM_RawCommands)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LoadVersusRaw)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
