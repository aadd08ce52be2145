// What a repository load costs compared with the git processes it runs.
//
// BM_RawCommands runs the twelve commands of one load straight through
// QProcess (two, seven in parallel, three in sequence) and only collects the
// bytes; BM_Load runs GitService's load, which adds the runner, decoding and
// parsing. BM_LoadVersusRaw alternates the two inside one measurement, so a
// busy machine slows both alike, and reports their ratio (aim: at most 1.15).
//
// The repository is generated once into the build tree (see
// bench/support/big_repository.h); CORVANE_BENCH_REPO=<path> measures an
// existing repository instead.
#include "bench/support/big_repository.h"
#include "bench/support/run_task.h"
#include "core/git/git_service.h"
#include "core/git/output_options.h"
#include "core/git/snapshot.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace corvane;

namespace {

QString repositoryUnderTest()
{
    static const QString path = [] {
        const QString chosen = qEnvironmentVariable("CORVANE_BENCH_REPO");
        return chosen.isEmpty() ? bench::bigRepository() : chosen;
    }();
    return path;
}

// One service for the whole program, with git already resolved so that no
// measurement includes the one-time --version probe.
GitService &service()
{
    static GitService instance;
    static const bool resolved = [] {
        const GitResult check = bench::runToCompletion(instance.checkGitInstallation());
        if (!check.ok())
            throw std::runtime_error("git is not usable: " + check.message().toStdString());
        return true;
    }();
    Q_UNUSED(resolved);
    return instance;
}

// Runs a group of git commands at once, the way the loader starts them
// (same executable, prefix, environment and closed standard input), and
// waits for all of them on a local event loop so that every pipe is drained
// while the others run. Returns the bytes printed, so nothing is skipped.
qint64 runTogether(const QList<QStringList> &commands)
{
    const GitRunner &runner = service().runner();
    const QString repository = repositoryUnderTest();
    QProcessEnvironment environment = runner.gitEnvironment();
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));

    QEventLoop loop;
    int running = static_cast<int>(commands.size());
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList &arguments : commands) {
        auto process = std::make_unique<QProcess>();
        process->setProgram(*runner.resolvedGitPath);
        process->setArguments(gitoptions::stableOutput()
            + QStringList {QStringLiteral("--literal-pathspecs"), QStringLiteral("-C"), repository} + arguments);
        process->setWorkingDirectory(repository);
        process->setProcessEnvironment(environment);
        process->setStandardInputFile(QProcess::nullDevice());
        QObject::connect(process.get(), &QProcess::finished, &loop, [&] {
            if (--running == 0)
                loop.quit();
        });
        QObject::connect(process.get(), &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart && --running == 0)
                loop.quit();
        });
        processes.push_back(std::move(process));
    }
    for (auto &process : processes)
        process->start(QIODevice::ReadOnly);
    if (running > 0)
        loop.exec();

    qint64 bytes = 0;
    for (auto &process : processes)
        bytes += process->readAllStandardOutput().size() + process->readAllStandardError().size();
    return bytes;
}

qint64 runRawLoad()
{
    const snapshot::LoadCommands commands = snapshot::loadCommands({});
    qint64 bytes = runTogether(commands.preflight());
    bytes += runTogether(commands.batch());
    bytes += runTogether({commands.currentBranch});
    bytes += runTogether({commands.mergeHead});
    bytes += runTogether({commands.revertHead});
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
