// How long the history dialog takes to show a page of a long history,
// compared with git's own time for the same command.
//
// Each iteration runs both sides back to back, in alternating order so that
// neither always meets a warmer cache:
// * git: the page's `git log` straight through QProcess, bytes collected;
// * Corvane: the history dialog asks its page loader (bound to GitService,
//   as the root state binds it), appends the page to its list and paints.
//
// BM_FirstPage opens the dialog and measures until the first 100 commits are
// on screen. BM_Page500 opens a dialog that already shows 49,900 commits
// (served from memory, as if "Load more" had been pressed 499 times) and
// measures "Load more" until commit 50,000 is in the list. Both report
// git_ms, corvane_ms and their difference over_git_ms (aim: at most 150).
//
// The repository has about 100,000 commits reachable from HEAD, merges
// included. It is generated once into the build tree's bench data folder and
// reused; CORVANE_BENCH_REPO=<path> measures an existing repository instead.
#include "bench/support/big_repository.h"
#include "bench/support/raw_git.h"
#include "bench/support/run_task.h"
#include "core/git/history.h"
#include "ui/history/commit_history_dialog.h"
#include "ui/history/commit_history_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace corvane;

namespace {

QString repository()
{
    static const QString path = bench::repositoryUnderTest(bench::longHistoryShape());
    return path;
}

std::shared_ptr<GitService> service()
{
    return bench::sharedService();
}

using bench::elapsedMs;
using bench::spinUntil;

qint64 rawPage(qint64 skip)
{
    const QStringList arguments = history::historyPageArguments(kHistoryPageSize, skip);
    return bench::runGitTogether(service()->runner(), repository(), {arguments});
}

// Pages held in `cached` come from memory, the others from git.
HistoryPageLoader loader(std::shared_ptr<const QMap<qint64, QList<GitCommit>>> cached)
{
    const std::shared_ptr<GitService> git = service();
    const QString path = repository();
    return [git, path, cached](qint64 skip, int limit) -> QCoro::Task<QList<GitCommit>> {
        if (cached->contains(skip))
            co_return cached->value(skip);
        co_return co_await git->loadHistory(path, limit, skip);
    };
}

// Shows a dialog whose first `pages` pages are already loaded.
std::unique_ptr<CommitHistoryDialog> dialogShowing(
    int pages, std::shared_ptr<const QMap<qint64, QList<GitCommit>>> cached)
{
    CommitHistoryOptions options;
    options.loadPage = loader(std::move(cached));
    options.rewritingAllowed = true;
    auto dialog = std::make_unique<CommitHistoryDialog>(options);
    dialog->show();
    for (int page = 1; page <= pages; ++page) {
        spinUntil([&] { return !dialog->isLoading(); });
        if (page < pages)
            dialog->loadMore();
    }
    return dialog;
}

// The page on screen: the list painted once with its new rows.
void paint(CommitHistoryDialog &dialog)
{
    CommitHistoryList *list = dialog.list();
    benchmark::DoNotOptimize(list->viewport()->grab());
}

// The first 499 pages, read once, for the page-500 dialogs.
std::shared_ptr<const QMap<qint64, QList<GitCommit>>> firstPages(int pages)
{
    auto pagesBySkip = std::make_shared<QMap<qint64, QList<GitCommit>>>();
    for (qint64 skip = 0; skip < qint64(pages) * kHistoryPageSize; skip += 500) {
        const QList<GitCommit> chunk = bench::runToCompletion(service()->loadHistory(repository(), 500, skip));
        for (qint64 at = 0; at < chunk.size(); at += kHistoryPageSize)
            pagesBySkip->insert(skip + at, chunk.mid(at, kHistoryPageSize));
    }
    if (pagesBySkip->size() < pages)
        throw std::runtime_error("the repository has fewer commits than the benchmark pages through");
    while (pagesBySkip->size() > pages)
        pagesBySkip->remove(pagesBySkip->lastKey());
    return pagesBySkip;
}

// Times both sides once, in the order given, and keeps the sums.
struct Sides {
    double gitMs = 0;
    double corvaneMs = 0;

    void measure(benchmark::State &state, bool corvaneFirst, const std::function<void()> &corvane,
        const std::function<void()> &git)
    {
        double sideMs[2] = {0, 0}; // git, Corvane
        for (int side = 0; side < 2; ++side) {
            const bool corvaneSide = (side == 0) == corvaneFirst;
            QElapsedTimer timer;
            timer.start();
            (corvaneSide ? corvane : git)();
            sideMs[corvaneSide ? 1 : 0] = elapsedMs(timer);
        }
        gitMs += sideMs[0];
        corvaneMs += sideMs[1];
        state.SetIterationTime(sideMs[1] / 1000.0);
    }

    void report(benchmark::State &state) const
    {
        const double iterations = static_cast<double>(state.iterations());
        state.counters["git_ms"] = gitMs / iterations;
        state.counters["corvane_ms"] = corvaneMs / iterations;
        state.counters["over_git_ms"] = (corvaneMs - gitMs) / iterations;
    }
};

void BM_FirstPage(benchmark::State &state)
{
    repository();
    const auto none = std::make_shared<const QMap<qint64, QList<GitCommit>>>();
    Sides sides;
    bool corvaneFirst = false;
    for (auto _ : state) {
        corvaneFirst = !corvaneFirst;
        const auto corvane = [&] {
            CommitHistoryOptions options;
            options.loadPage = loader(none);
            CommitHistoryDialog dialog(options);
            dialog.show();
            spinUntil([&] { return !dialog.isLoading(); });
            paint(dialog);
            if (dialog.commits().size() != kHistoryPageSize)
                state.SkipWithError("the first page is not full");
        };
        sides.measure(state, corvaneFirst, corvane, [] { benchmark::DoNotOptimize(rawPage(0)); });
    }
    sides.report(state);
}

void BM_Page500(benchmark::State &state)
{
    constexpr int kShownPages = 499;
    const auto cached = firstPages(kShownPages);
    const qint64 skip = qint64(kShownPages) * kHistoryPageSize;
    Sides sides;
    bool corvaneFirst = false;
    for (auto _ : state) {
        corvaneFirst = !corvaneFirst;
        // Not timed (the time is taken by hand): a dialog showing 49,900 commits.
        std::unique_ptr<CommitHistoryDialog> dialog = dialogShowing(kShownPages, cached);
        const auto corvane = [&] {
            dialog->loadMore();
            spinUntil([&] { return !dialog->isLoading(); });
            paint(*dialog);
            if (dialog->commits().size() != skip + kHistoryPageSize)
                state.SkipWithError("page 500 is not full");
        };
        sides.measure(state, corvaneFirst, corvane, [skip] { benchmark::DoNotOptimize(rawPage(skip)); });
    }
    sides.report(state);
}

} // namespace

BENCHMARK(BM_FirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_Page500)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
