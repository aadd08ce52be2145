// Entry point of every benchmark program: benchmarks that run git need an
// event loop, so a QCoreApplication exists for the whole run.
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <malloc.h>

int main(int argc, char **argv)
{
    // Google Benchmark takes its own flags out first; Qt sees the rest.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // A parser benchmark builds and frees the same large result on every
    // iteration; by default glibc hands those pages back to the kernel and
    // faults them in again each time, which measures the kernel rather than
    // the parser (and grows with the page count). Keep freed memory around.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    QCoreApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
