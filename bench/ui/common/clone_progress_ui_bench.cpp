// A clone with progress shown against git's own clone of the same source,
// and how long the window can stall while the progress streams in.
//
// Each iteration clones the source twice into fresh folders, in alternating
// order so that neither side always meets a warmer cache:
// * git: `git clone -- <file URL> <folder>` straight through QProcess
//   (standard error is a pipe, so git prints no progress);
// * Corvane: GitService::clone with --progress, every report parsed as it
//   arrives and passed to a TransferFeed followed by a shown TransferBar,
//   as the window does.
// Reported: git_ms, corvane_ms, their ratio (aim: at most 1.05), the
// longest stall of the event loop during Corvane's clone (aim: under
// 16 ms) and the number of reports read.
//
// The source is the generated history of about 100,000 commits the history
// benchmarks use (made once into the build tree's bench data folder);
// CORVANE_BENCH_REPO=<path> clones an existing repository instead.
#include "bench/support/big_repository.h"
#include "bench/support/raw_git.h"
#include "bench/support/run_task.h"
#include "bench/support/stall_meter.h"
#include "core/git/git_service.h"
#include "ui/common/transfer_bar.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>

using namespace corvane;

namespace {

QString sourceUrl()
{
    static const QString url = QUrl::fromLocalFile(bench::repositoryUnderTest(bench::longHistoryShape())).toString();
    return url;
}

double elapsedMs(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double rawClone(const QString &parent)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList clone {QStringLiteral("clone"), QStringLiteral("--"), sourceUrl(), QStringLiteral("raw")};
    benchmark::DoNotOptimize(bench::runGitTogether(bench::resolvedService().runner(), parent, {clone}));
    return elapsedMs(timer);
}

struct CorvaneClone {
    double ms = 0;
    qint64 longestStallMs = 0;
    int reports = 0;
};

CorvaneClone corvaneClone(const QString &parent)
{
    TransferFeed feed;
    TransferBar bar;
    bar.setFeed(&feed, [] {});
    bar.resize(480, bar.sizeHint().height());
    feed.start();
    bar.show();
    CorvaneClone measured;
    RemoteWatch watch;
    watch.onProgress = [&feed, &measured](const TransferProgress &progress) {
        ++measured.reports;
        feed.report(progress);
    };
    bench::StallMeter stalls;
    QElapsedTimer timer;
    timer.start();
    const GitResult cloned = bench::runToCompletion(bench::resolvedService().clone(sourceUrl(), parent, watch));
    measured.ms = elapsedMs(timer);
    measured.longestStallMs = stalls.longest();
    feed.finish();
    if (!cloned.ok())
        throw std::runtime_error("the clone failed: " + cloned.message().toStdString());
    return measured;
}

void BM_CloneVersusGit(benchmark::State &state)
{
    sourceUrl();
    bench::resolvedService();
    double gitMs = 0;
    double corvaneMs = 0;
    qint64 longestStall = 0;
    int reports = 0;
    bool corvaneFirst = false;
    for (auto _ : state) {
        corvaneFirst = !corvaneFirst;
        QTemporaryDir parent;
        double raw = 0;
        CorvaneClone ours;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == corvaneFirst)
                ours = corvaneClone(parent.path());
            else
                raw = rawClone(parent.path());
        }
        gitMs += raw;
        corvaneMs += ours.ms;
        longestStall = std::max(longestStall, ours.longestStallMs);
        reports = ours.reports;
        state.SetIterationTime(ours.ms / 1000.0);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["git_ms"] = gitMs / iterations;
    state.counters["corvane_ms"] = corvaneMs / iterations;
    state.counters["ratio"] = gitMs > 0 ? corvaneMs / gitMs : 0;
    state.counters["longest_stall_ms"] = static_cast<double>(longestStall);
    state.counters["reports"] = reports;
}

} // namespace

BENCHMARK(BM_CloneVersusGit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);
