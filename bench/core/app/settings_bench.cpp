// Reading and writing a settings file of realistic size: eight recent
// repositories and a deleted-branch log of 1,000 events. Target: each well
// under 5 ms.
#include "core/app/settings_file.h"
#include "core/files/file_jobs.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace corvane;

namespace {

// Builds the fixed input both benchmarks share: eight recent repositories and 1,000 deleted-branch
// records, each naming one of those repositories by i % 8, so record 9 points at repository-1.
StoredSettings largeSettings()
{
    StoredSettings settings;
    settings.darkPreference = true;
    settings.languagePreference = QStringLiteral("uk");
    settings.tilingMode = true;
    settings.tilingAppearance.accent = 0xFF123456;
    settings.tilingAppearance.recentAccents = {0xFF111111, 0xFF222222};
    settings.lastPath = QStringLiteral("/home/user/projects/repository-0");
    for (int i = 0; i < 8; ++i)
        settings.recentRepositories.append(QStringLiteral("/home/user/projects/repository-%1").arg(i));
    for (int i = 0; i < 1000; ++i) {
        // The third field is i written as 40 hex digits padded with zeros, for example record 255
        // ends in ff; the timestamp is identical in every record.
        settings.deletedBranches.append(
            {QStringLiteral("/home/user/projects/repository-%1").arg(i % 8), QStringLiteral("feature/topic-%1").arg(i),
                QStringLiteral("%1").arg(i, 40, 16, QLatin1Char('0')), QStringLiteral("2024-03-01T10:20:30.123")});
    }
    return settings;
}

void readSettingsFile(benchmark::State &state)
{
    // The file is written once before the loop, so each iteration times only reading and decoding
    // it.
    QTemporaryDir folder;
    const SettingsFile file(folder.path());
    QFile out(file.filePath());
    out.open(QIODevice::WriteOnly);
    out.write(encodeSettings(largeSettings()));
    out.close();
    for (auto _ : state) {
        auto settings = file.read().settings;
        benchmark::DoNotOptimize(settings);
        // A read that yields no settings or fewer than 1,000 records marks the run as failed
        // rather than reporting a misleading time.
        if (!settings || settings->deletedBranches.size() != 1000)
            state.SkipWithError("the file did not read back");
    }
}
BENCHMARK(readSettingsFile)->Unit(benchmark::kMillisecond);

void encodeSettingsText(benchmark::State &state)
{
    // Built outside the loop so that only the encoding is timed.
    const StoredSettings settings = largeSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeSettings(settings));
}
BENCHMARK(encodeSettingsText)->Unit(benchmark::kMillisecond);

// Encoding plus the atomic replacement with its fsync, which the background
// thread does for every save.
void writeSettingsFile(benchmark::State &state)
{
    QTemporaryDir folder;
    const SettingsFile file(folder.path());
    // Every iteration writes to this same path inside the temporary folder.
    const QString path = file.filePath();
    const StoredSettings settings = largeSettings();
    for (auto _ : state) {
        if (!files::writeAtomically(path, encodeSettings(settings)))
            state.SkipWithError("the write failed");
    }
}
BENCHMARK(writeSettingsFile)->Unit(benchmark::kMillisecond);

} // namespace
