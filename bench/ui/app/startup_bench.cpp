// Starts the whole corvane program with prepared settings (documents
// accepted, a repository as the last path) and measures, per start: the
// time to the first painted frame, the time until the dashboard shows the
// repository's changes (the first stage of the load), the time until
// everything is shown (the recent commits and the graph too), the resident
// memory then and the peak of the largest git child. The raw git time of
// the same commands, started directly in the same pattern, is measured in
// the same run for both stages, since nothing can be on screen before git
// has listed it.
//
// Targets on the 2-core machine: first frame within 0.3 s; changes shown
// within 0.35 s; everything shown within the raw git time of both stages
// plus 0.10 s; under 80 MB resident; no event-loop stall over 50 ms.
//
// CORVANE_BENCH_REPO=<path> measures that repository instead of the
// generated ones (a clone of git's own sources, with or without its
// commit-graph, is the repository these targets were set for).

#include "bench/support/big_repository.h"
#include "bench/support/run_task.h"
#include "core/app/legal_documents.h"
#include "core/app/onboarding_store.h"
#include "core/git/git_service.h"
#include "core/git/output_options.h"
#include "core/git/snapshot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

QString benchRepository()
{
    const QString own = qEnvironmentVariable("CORVANE_BENCH_REPO");
    return own.isEmpty() ? corvane::bench::bigRepository() : own;
}

// A settings folder in which the documents are accepted and `repository`
// is the last path.
void prepareSettings(const QString &folder, const QString &repository)
{
    QFile consent(folder + QStringLiteral("/consent.json"));
    if (!consent.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write consent.json");
    consent.write(corvane::OnboardingStore::encodeRecord(
        QString::fromLatin1(corvane::LegalDocuments::currentRevision), QDateTime::currentDateTimeUtc()));
    QFile settings(folder + QStringLiteral("/settings.json"));
    if (!settings.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write settings.json");
    const QByteArray path = repository.toUtf8().replace('\\', "\\\\").replace('"', "\\\"");
    settings.write("{\"languagePreference\":\"en\",\"lastPath\":\"" + path + "\",\"recentRepositories\":[]}");
}

struct StartupSample {
    double firstFrameMs = 0;
    double changesShownMs = 0;
    double shownMs = 0;
    long rssKb = 0;
    long gitPeakRssKb = 0;
    long longestStallMs = 0;
};

// The number after `name=` among the fields of a probe line.
long probeField(const QByteArray &line, const QByteArray &name)
{
    const QByteArray prefix = name + '=';
    for (const QByteArray &field : line.split(' '))
        if (field.startsWith(prefix))
            return field.mid(prefix.size()).toLong();
    return 0;
}

StartupSample startOnce(const QString &settingsFolder)
{
    QProcess corvane;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVANE_SETTINGS_DIR"), settingsFolder);
    env.insert(QStringLiteral("CORVANE_STARTUP_PROBE"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    corvane.setProcessEnvironment(env);
    // The probe writes to standard error; merged, waitForReadyRead sees it.
    corvane.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    corvane.start(QStringLiteral(CORVANE_BINARY), {});
    if (!corvane.waitForStarted(10000))
        throw std::runtime_error("corvane did not start");
    StartupSample sample;
    QByteArray pending;
    while (sample.shownMs == 0) {
        if (!corvane.waitForReadyRead(60000))
            throw std::runtime_error("corvane did not report its start-up");
        pending += corvane.readAll();
        qsizetype newline;
        while ((newline = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(newline);
            pending.remove(0, newline + 1);
            if (line.startsWith("corvane-probe first-frame") && sample.firstFrameMs == 0)
                sample.firstFrameMs = clock.nsecsElapsed() / 1e6;
            if (line.startsWith("corvane-probe changes-shown") && sample.changesShownMs == 0)
                sample.changesShownMs = clock.nsecsElapsed() / 1e6;
            if (line.startsWith("corvane-probe repository-shown")) {
                sample.shownMs = clock.nsecsElapsed() / 1e6;
                sample.rssKb = probeField(line, "rss-kb");
                sample.gitPeakRssKb = probeField(line, "git-peak-rss-kb");
                sample.longestStallMs = probeField(line, "longest-stall-ms");
            }
        }
    }
    corvane.waitForFinished(10000);
    return sample;
}

// The raw git time of one load: the same commands in the same pattern,
// started directly. `changesMs` ends where the first stage ends, `allMs`
// after the history walk too.
struct RawLoad {
    double changesMs = 0;
    double allMs = 0;
};

RawLoad rawSnapshotMs(const QString &repository)
{
    // The history walk is sized as the load sizes it: with or without the
    // commit-graph, as the repository has it.
    const QString objects = QDir(repository).filePath(QStringLiteral(".git/objects/info/"));
    const bool commitGraph = QFileInfo::exists(objects + QStringLiteral("commit-graph"))
        || QFileInfo::exists(objects + QStringLiteral("commit-graphs/commit-graph-chain"));
    const auto commands = corvane::snapshot::loadCommands({}, 0, commitGraph);
    auto run = [&](const QStringList &args) {
        auto *process = new QProcess;
        QStringList full = corvane::gitoptions::stableOutput();
        full << QStringLiteral("--literal-pathspecs") << QStringLiteral("-C") << repository;
        full += args;
        process->start(QStringLiteral("git"), full);
        return process;
    };
    QElapsedTimer clock;
    clock.start();
    auto finish = [](QProcess *process) {
        process->waitForFinished(120000);
        process->readAll();
        delete process;
    };
    QList<QProcess *> preflight;
    for (const QStringList &args : commands.preflight())
        preflight.append(run(args));
    for (QProcess *process : preflight)
        finish(process);
    QList<QProcess *> parallel;
    for (const QStringList &args : commands.batch())
        parallel.append(run(args));
    for (QProcess *process : parallel)
        finish(process);
    finish(run(commands.currentBranch));
    RawLoad raw;
    raw.changesMs = clock.nsecsElapsed() / 1e6;
    finish(run(commands.graph));
    raw.allMs = clock.nsecsElapsed() / 1e6;
    return raw;
}

void measureStartup(benchmark::State &state, const QString &repository)
{
    QTemporaryDir settings;
    prepareSettings(settings.path(), repository);
    startOnce(settings.path()); // warm the page cache like a second start of the day
    double firstFrame = 0, changesShown = 0, shown = 0, rawChanges = 0, raw = 0;
    long rss = 0, gitPeak = 0, stall = 0;
    int runs = 0;
    for (auto _ : state) {
        const StartupSample sample = startOnce(settings.path());
        state.SetIterationTime(sample.shownMs / 1000.0);
        firstFrame += sample.firstFrameMs;
        changesShown += sample.changesShownMs;
        shown += sample.shownMs;
        rss = std::max(rss, sample.rssKb);
        gitPeak = std::max(gitPeak, sample.gitPeakRssKb);
        stall = std::max(stall, sample.longestStallMs);
        const RawLoad rawLoad = rawSnapshotMs(repository);
        rawChanges += rawLoad.changesMs;
        raw += rawLoad.allMs;
        ++runs;
    }
    state.counters["first_frame_ms"] = firstFrame / runs;
    state.counters["changes_shown_ms"] = changesShown / runs;
    state.counters["everything_shown_ms"] = shown / runs;
    state.counters["raw_git_changes_ms"] = rawChanges / runs;
    state.counters["raw_git_load_ms"] = raw / runs;
    state.counters["shown_minus_git_ms"] = (shown - raw) / runs;
    state.counters["rss_mb"] = rss / 1024.0;
    state.counters["git_peak_mb"] = gitPeak / 1024.0;
    state.counters["longest_stall_ms"] = stall;
}

void CorvaneStartup(benchmark::State &state)
{
    measureStartup(state, benchRepository());
}
BENCHMARK(CorvaneStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A history like git's own (85,000 commits, no commit-graph file): the
// history stage must not walk all of it, and the changes must not wait for
// it. CORVANE_BENCH_REPO measures that repository instead, e.g. a clone of
// git's sources with or without its commit-graph.
void CorvaneStartupGitHistory(benchmark::State &state)
{
    const QString own = qEnvironmentVariable("CORVANE_BENCH_REPO");
    measureStartup(state, own.isEmpty() ? corvane::bench::gitLikeHistory() : own);
}
BENCHMARK(CorvaneStartupGitHistory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same history once its commit-graph is written: git then sorts the
// graph topologically without reading every commit.
void CorvaneStartupGitHistoryWithCommitGraph(benchmark::State &state)
{
    measureStartup(state, corvane::bench::gitLikeHistoryWithCommitGraph());
}
BENCHMARK(CorvaneStartupGitHistoryWithCommitGraph)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// 100,000 tracked files in 1,000 folders with 10,000 modified and 5,000
// untracked in new folders: the event loop must never stall for more than
// 50 ms while it opens, whichever way the tree is laid out.
corvane::bench::RepositoryShape hugeShape(corvane::bench::TreeLayout layout)
{
    corvane::bench::RepositoryShape shape;
    shape.trackedFiles = 100000;
    shape.modifiedFiles = 10000;
    shape.untrackedFiles = 5000;
    shape.layout = layout;
    return shape;
}

void CorvaneStartupHuge(benchmark::State &state)
{
    measureStartup(state, corvane::bench::bigRepository(hugeShape(corvane::bench::TreeLayout::Even)));
}
BENCHMARK(CorvaneStartupHuge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void CorvaneStartupHugeScattered(benchmark::State &state)
{
    measureStartup(state, corvane::bench::bigRepository(hugeShape(corvane::bench::TreeLayout::Scattered)));
}
BENCHMARK(CorvaneStartupHugeScattered)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
