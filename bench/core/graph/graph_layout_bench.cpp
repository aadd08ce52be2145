// Lane layout cost: the graph view lays out at most 60 rows on every layout
// pass; larger inputs show the work grows with rows × lanes, not faster.
#include "core/graph/graph_layout.h"

#include <benchmark/benchmark.h>

namespace {

// `lanes` lines of history running side by side, each commit's first parent
// `lanes` rows further down, and every seventh commit also merging the
// neighbouring line.
QList<corvane::GitGraphRow> parallelHistory(int rows, int lanes)
{
    QList<corvane::GitGraphRow> history;
    history.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        corvane::GitGraphRow row;
        row.hash = QStringLiteral("%1").arg(i, 40, 16, QLatin1Char('0'));
        if (i + lanes < rows)
            row.parents.append(QStringLiteral("%1").arg(i + lanes, 40, 16, QLatin1Char('0')));
        if (i % 7 == 0 && i + 1 < rows)
            row.parents.append(QStringLiteral("%1").arg(i + 1, 40, 16, QLatin1Char('0')));
        history.append(row);
    }
    return history;
}

void layoutOfOnePass(benchmark::State &state)
{
    const QList<corvane::GitGraphRow> rows = parallelHistory(60, int(state.range(0)));
    for (auto _ : state) {
        corvane::GraphLayout layout(rows);
        benchmark::DoNotOptimize(layout.laneCount());
    }
}
BENCHMARK(layoutOfOnePass)->Arg(1)->Arg(4)->Arg(12);

void layoutByRowsAndLanes(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const int lanes = int(state.range(1));
    const QList<corvane::GitGraphRow> history = parallelHistory(rows, lanes);
    int laneCount = 0;
    for (auto _ : state) {
        corvane::GraphLayout layout(history);
        laneCount = layout.laneCount();
        benchmark::DoNotOptimize(laneCount);
    }
    state.counters["lanes"] = laneCount;
    state.SetComplexityN(state.range(0) * std::max(laneCount, 1));
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(layoutByRowsAndLanes)->ArgsProduct({{60, 240, 960, 3840}, {2, 8, 32}})->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
