// Parse-only cost of the captured-output parsers on synthetic listings of
// growing size. Each benchmark reports its fitted complexity: every parser
// must stay linear in its input (aim: 100,000 status entries in < 50 ms).
#include "core/git/history.h"
#include "core/git/snapshot.h"

#include <QString>

#include <benchmark/benchmark.h>

using namespace corvane;

namespace {

QString path(int i)
{
    return QStringLiteral("src/module%1/sub%2/file_%3.cpp").arg(i % 97).arg(i % 13).arg(i);
}

QString hash(int i)
{
    // 40 lower-case hex digits, different for every i.
    return QStringLiteral("%1").arg(quint64(i) * 2654435761ULL, 16, 16, QLatin1Char('0'))
        + QStringLiteral("%1").arg(quint64(i) * 40503ULL + 7, 24, 16, QLatin1Char('0')).right(24);
}

// `status --porcelain=v1 --branch --untracked-files=all -z`: a header, then
// a realistic mix of edits, staged files, untracked files and renames.
QString statusOutput(int entries)
{
    QString out = QStringLiteral("## main...origin/main [ahead 2, behind 3]");
    out += QChar(0);
    static const char *const codes[] = {" M", "M ", "??", "A ", "MM", " D", "R ", "UU"};
    for (int i = 0; i < entries; ++i) {
        const QLatin1String code(codes[i % 8]);
        out += code + QLatin1Char(' ') + path(i) + QChar(0);
        if (code.contains(QLatin1Char('R')))
            out += path(i + entries) + QChar(0);
    }
    return out;
}

// `branch --format=%(HEAD)%00%(refname:short)%00%(upstream:short)`
QString branchOutput(int entries)
{
    QString out;
    for (int i = 0; i < entries; ++i) {
        out += (i == 0 ? QStringLiteral("*") : QStringLiteral(" ")) + QChar(0)
            + QStringLiteral("feature/topic-%1").arg(i) + QChar(0)
            + (i % 3 ? QStringLiteral("origin/feature/topic-%1").arg(i) : QString()) + QLatin1Char('\n');
    }
    return out;
}

// `log --format=%H%x00%s%x00%an%x00%aI` (recent commits and history pages)
QString logOutput(int entries)
{
    QString out;
    for (int i = 0; i < entries; ++i) {
        out += hash(i) + QChar(0) + QStringLiteral("Fix the thing number %1 in the parser").arg(i) + QChar(0)
            + QStringLiteral("Author Name") + QChar(0)
            + QStringLiteral("2025-%1-%2T10:%3:00+02:00")
                  .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                  .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                  .arg(i % 60, 2, 10, QLatin1Char('0'))
            + QLatin1Char('\n');
    }
    return out;
}

// `log --pretty=format:%H%x00%P%x00%s%x00%an%x00%aI%x00%d`
QString graphOutput(int entries)
{
    QString out;
    for (int i = 0; i < entries; ++i) {
        QString parents = hash(i + 1);
        if (i % 10 == 0)
            parents += QLatin1Char(' ') + hash(i + 2);
        out += hash(i) + QChar(0) + parents + QChar(0) + QStringLiteral("Merge the change %1").arg(i) + QChar(0)
            + QStringLiteral("Author Name") + QChar(0) + QStringLiteral("2025-03-04T05:06:07+00:00") + QChar(0)
            + (i % 20 == 0 ? QStringLiteral(" (HEAD -> main, tag: v%1, origin/main)").arg(i) : QString())
            + QLatin1Char('\n');
    }
    return out;
}

// `diff --name-status -z --find-renames`
QString nameStatusOutput(int entries)
{
    QString out;
    for (int i = 0; i < entries; ++i) {
        if (i % 10 == 0)
            out += QStringLiteral("R087") + QChar(0) + path(i + entries) + QChar(0) + path(i) + QChar(0);
        else
            out += QLatin1String(i % 3 ? "M" : "A") + QChar(0) + path(i) + QChar(0);
    }
    return out;
}

template <typename Parse> void runParser(benchmark::State &state, QString (*makeOutput)(int), Parse parse)
{
    const int entries = static_cast<int>(state.range(0));
    const QString output = makeOutput(entries);
    // One untimed run first, so that a single-iteration measurement of the
    // largest size does not time the allocator growing its heap.
    benchmark::DoNotOptimize(parse(output));
    for (auto _ : state) {
        auto parsed = parse(output);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetComplexityN(entries);
    state.SetItemsProcessed(state.iterations() * entries);
    state.SetBytesProcessed(state.iterations() * output.size() * qsizetype(sizeof(QChar)));
}

// Sizes up to the 100,000 entries the targets speak of; the complexity fit
// over them shows whether any parser grows faster than its input.
template <typename Parse> void registerParser(const char *name, QString (*makeOutput)(int), Parse parse)
{
    benchmark::internal::Benchmark *b = benchmark::RegisterBenchmark(
        name, [makeOutput, parse](benchmark::State &state) { runParser(state, makeOutput, parse); });
    for (int n : {3125, 12500, 50000, 100000})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oAuto);
}

// The rollback's ignored-file check: a target tree of `tracked` paths
// against a quarter as many ignored build outputs, none colliding (the
// common case, and the one that must look at everything).
void BM_IgnoredCollisions(benchmark::State &state)
{
    const int tracked = static_cast<int>(state.range(0));
    QStringList paths;
    QStringList ignored;
    for (int i = 0; i < tracked; ++i)
        paths.append(path(i));
    for (int i = 0; i < tracked / 4; ++i)
        ignored.append(QStringLiteral("build/obj%1/file_%2.o").arg(i % 97).arg(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(history::firstCollision(ignored, paths, true));
    state.SetComplexityN(tracked);
}
BENCHMARK(BM_IgnoredCollisions)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oAuto);

const bool registered = [] {
    registerParser("BM_ParseStatus", statusOutput, snapshot::parseStatus);
    registerParser("BM_ParseBranches", branchOutput, snapshot::parseBranches);
    registerParser("BM_ParseRecentCommits", logOutput, snapshot::parseRecentCommits);
    registerParser("BM_ParseHistory", logOutput, history::parseHistory);
    registerParser("BM_ParseGraphRows", graphOutput, snapshot::parseGraphRows);
    registerParser("BM_ParseNameStatus", nameStatusOutput, history::parseNameStatus);
    return true;
}();

} // namespace
