// The history window of the tiling workspace on a long history.
//
// Target on the 2-core machine: scrolling from the top through many pages
// of "Load more" on a history of 85,000 commits keeps the event loop from
// running for under 50 ms at any moment (longest_stall_ms): pages arrive
// asynchronously and go in as rows of one model, never as widgets.
//
// CORVANE_BENCH_REPO=<path> measures that repository instead of the
// generated one.

#include "bench/support/big_repository.h"
#include "bench/support/run_task.h"
#include "bench/support/stall_meter.h"
#include "core/git/git_service.h"
#include "ui/common/theme.h"
#include "ui/tiling/tiling_area.h"
#include "ui/tiling/tiling_workspace.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace corvane;

constexpr int kPages = 60;

// Runs the event loop until `done` holds or a minute has passed.
bool spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer spin;
    spin.start();
    while (!done()) {
        if (spin.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

void HistoryPaneLoadMore(benchmark::State &state)
{
    bench::RepositoryShape shape;
    shape.trackedFiles = 200;
    shape.modifiedFiles = 0;
    shape.untrackedFiles = 0;
    shape.commits = 85000;
    const QString path = bench::repositoryUnderTest(shape);
    auto git = std::make_shared<GitService>();
    const auto snapshot = std::make_shared<const RepositorySnapshot>(bench::runToCompletion(git->load(path)));
    TilingLayout layout;
    layout.place(QStringLiteral("history"), 0);
    Theme::apply(false);

    QWidget host;
    host.resize(1400, 900);
    auto *area = new TilingArea(&host);
    area->setGeometry(host.rect());
    DashboardInputs inputs;
    inputs.snapshot = snapshot;
    auto options = std::make_shared<TilingOptions>();
    options->git = git;
    options->layout = &layout;
    options->scratchpads = std::make_shared<ScratchpadMemories>();
    options->saveSettings = [] {};
    inputs.tiling = options;

    bench::StallMeter meter;
    qint64 longest = 0;
    int rows = 0;
    for (auto _ : state) {
        area->setInputs(inputs);
        host.show();
        QAbstractItemView *list = nullptr;
        const auto loadMore = [&]() -> QPushButton * {
            auto *button = host.findChild<QPushButton *>(QStringLiteral("history-load-more"));
            return button && button->isVisible() ? button : nullptr;
        };
        if (!spinUntil([&] {
                list = host.findChild<QAbstractItemView *>(QStringLiteral("history-list"));
                return list && list->isVisible() && loadMore();
            })) {
            state.SkipWithError("the first page did not arrive");
            return;
        }
        meter.reset();
        for (int page = 0; page < kPages; ++page) {
            // Down to the end of the list, a screen at a time, then "Load more".
            QScrollBar *bar = list->verticalScrollBar();
            while (bar->value() < bar->maximum()) {
                bar->setValue(bar->value() + bar->pageStep());
                QCoreApplication::processEvents();
            }
            const int before = list->model()->rowCount();
            loadMore()->click();
            if (!spinUntil([&] { return list->model()->rowCount() > before && loadMore(); })) {
                state.SkipWithError("a page did not arrive");
                return;
            }
        }
        longest = std::max(longest, meter.longest());
        rows = list->model()->rowCount();
    }
    state.counters["rows"] = double(rows);
    state.counters["longest_stall_ms"] = double(longest);
}
// One round: a second would start from a warm pane, not from the top.
BENCHMARK(HistoryPaneLoadMore)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
