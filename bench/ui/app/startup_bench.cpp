// Starts the whole corvane program with prepared settings (documents
// accepted, a repository as the last path) and measures, per start: the
// time to the first painted frame, the time until the dashboard shows the
// repository, and the resident memory then. The raw git time of one
// snapshot load of the same repository is reported beside it, since the
// repository cannot be on screen before git has listed it.
//
// Targets on the 2-core machine: first frame within 0.3 s; repository shown
// within 0.25 s plus that raw git time; under 80 MB resident.
//
// CORVANE_BENCH_REPO=<path> measures that repository instead of the
// generated 20,000-file one.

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
    double shownMs = 0;
    long rssKb = 0;
    long longestStallMs = 0;
};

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
            if (line.startsWith("corvane-probe repository-shown")) {
                sample.shownMs = clock.nsecsElapsed() / 1e6;
                for (const QByteArray &field : line.split(' ')) {
                    if (field.startsWith("rss-kb="))
                        sample.rssKb = field.mid(7).toLong();
                    if (field.startsWith("longest-stall-ms="))
                        sample.longestStallMs = field.mid(17).toLong();
                }
            }
        }
    }
    corvane.waitForFinished(10000);
    return sample;
}

// The raw git time of one snapshot load: the same twelve commands in the
// same pattern, started directly.
double rawSnapshotMs(const QString &repository)
{
    const auto commands = corvane::snapshot::loadCommands({});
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
    for (const QStringList *args :
        {&commands.currentBranch, &commands.mergeHead, &commands.revertHead, &commands.cherryPickHead})
        finish(run(*args));
    return clock.nsecsElapsed() / 1e6;
}

void measureStartup(benchmark::State &state, const QString &repository)
{
    QTemporaryDir settings;
    prepareSettings(settings.path(), repository);
    startOnce(settings.path()); // warm the page cache like a second start of the day
    double firstFrame = 0, shown = 0, raw = 0;
    long rss = 0, stall = 0;
    int runs = 0;
    for (auto _ : state) {
        const StartupSample sample = startOnce(settings.path());
        state.SetIterationTime(sample.shownMs / 1000.0);
        firstFrame += sample.firstFrameMs;
        shown += sample.shownMs;
        rss = std::max(rss, sample.rssKb);
        stall = std::max(stall, sample.longestStallMs);
        raw += rawSnapshotMs(repository);
        ++runs;
    }
    state.counters["first_frame_ms"] = firstFrame / runs;
    state.counters["repository_shown_ms"] = shown / runs;
    state.counters["raw_git_load_ms"] = raw / runs;
    state.counters["shown_minus_git_ms"] = (shown - raw) / runs;
    state.counters["rss_mb"] = rss / 1024.0;
    state.counters["longest_stall_ms"] = stall;
}

void CorvaneStartup(benchmark::State &state)
{
    measureStartup(state, benchRepository());
}
BENCHMARK(CorvaneStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A history like git's own (85,000 commits, no commit-graph file): the
// graph and the recent commits make git sort the whole history, which is
// where the time goes. CORVANE_BENCH_REPO measures that repository instead,
// e.g. a clone of git's sources with its commit-graph removed.
void CorvaneStartupGitHistory(benchmark::State &state)
{
    const QString own = qEnvironmentVariable("CORVANE_BENCH_REPO");
    measureStartup(state, own.isEmpty() ? corvane::bench::gitLikeHistory() : own);
}
BENCHMARK(CorvaneStartupGitHistory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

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
