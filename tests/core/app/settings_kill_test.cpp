#include "core/app/settings_file.h"
#include "core/app_writer/writer_states.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace corvane;
using namespace corvane::test;

// A process killed while it saves must leave the previous or the new file,
// never a truncated or mixed one.
TEST(SettingsKill, FileIsAlwaysWholeAfterKillingAWriter)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("settings.json"));
    const QByteArray first = encodeSettings(writerState(0));
    const QByteArray second = encodeSettings(writerState(1));
    {
        QFile seed(path);
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        seed.write(first);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVANE_SETTINGS_DIR"), folder.path());

    for (int round = 0; round < 30; ++round) {
        QProcess writer;
        writer.setProcessEnvironment(environment);
        writer.start(QStringLiteral(CORVANE_SETTINGS_WRITER), {});
        ASSERT_TRUE(writer.waitForStarted(10000)) << writer.errorString().toStdString();
        // Let it finish a varying number of writes, then kill it a varying
        // moment later, so the kill falls on different phases of a write.
        const int writesBeforeKill = 1 + round % 4;
        QByteArray output;
        while (output.count('\n') < writesBeforeKill) {
            ASSERT_TRUE(writer.waitForReadyRead(10000)) << "the writer stopped writing";
            output += writer.readAllStandardOutput();
        }
        std::this_thread::sleep_for(std::chrono::microseconds((round * 397) % 3000));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(10000));

        const QByteArray stored = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
        }();
        ASSERT_TRUE(stored == first || stored == second)
            << "round " << round << ": settings.json has " << stored.size() << " bytes, expected " << first.size()
            << " or " << second.size();
    }
    // Not asserted (it depends on timing), but shows the kills hit writes:
    // each kill during a write leaves that write's own temporary file.
    RecordProperty("killsDuringAWrite",
        int(QDir(folder.path()).entryList({QStringLiteral("settings.json.*.tmp")}, QDir::Files).size()));
}
