// Saves settings into CORVANE_SETTINGS_DIR forever, alternating between two
// states, and prints one line per finished write. The settings tests kill it
// at varied moments and check that settings.json is always whole.
#include "core/app_writer/writer_states.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

QCoro::Task<void> writeForever()
{
    const corvane::SettingsFile file;
    // Encoded once, so that nearly all the time goes into writing the file.
    const QByteArray texts[] = {
        corvane::encodeSettings(corvane::test::writerState(0)), corvane::encodeSettings(corvane::test::writerState(1))};
    for (int n = 0;; ++n) {
        co_await file.saveEncoded(texts[n % 2]);
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto writing = writeForever();
    return app.exec();
}
