#include "core/app/onboarding_store.h"
#include "core/app/settings_file.h"
#include "core/app_writer/writer_states.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

using namespace corvane;
using namespace corvane::test;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// One file two Corvane windows of the same user may write at the same time.
struct SharedFile {
    const char *name; // the writer's FILE argument
    const char *folderVariable; // where the writer puts it
    QString relativePath;
    // The content of writer state `which`, as the file holds it.
    std::function<QByteArray(int which)> content;
    // Whether `bytes` is one whole content written by some writer.
    std::function<bool(const QByteArray &bytes)> isWhole;
};

bool isOneOf(const QByteArray &bytes, const std::array<QByteArray, 4> &contents)
{
    return std::find(contents.begin(), contents.end(), bytes) != contents.end();
}

std::array<QByteArray, 4> contentsOf(const std::function<QByteArray(int)> &content)
{
    return {content(0), content(1), content(2), content(3)};
}

QByteArray settingsContent(int which)
{
    return encodeSettings(writerState(which));
}

QByteArray consentContent(int which)
{
    return OnboardingStore::encodeRecord(writerRevision(which), QDateTime::currentDateTimeUtc());
}

QByteArray cacheContent(int which)
{
    return detail::serializeSearchCache(writerSearchCache(which));
}

std::vector<SharedFile> sharedFiles()
{
    const auto settings = std::make_shared<std::array<QByteArray, 4>>(contentsOf(settingsContent));
    const auto cache = std::make_shared<std::array<QByteArray, 4>>(contentsOf(cacheContent));
    return {
        {"settings", "CORVANE_SETTINGS_DIR", QStringLiteral("settings.json"), settingsContent,
            [settings](const QByteArray &bytes) { return isOneOf(bytes, *settings); }},
        // Each record carries the time of its acceptance, so it is checked by
        // reading it back rather than byte for byte.
        {"consent", "CORVANE_SETTINGS_DIR", QStringLiteral("consent.json"), consentContent,
            [](const QByteArray &bytes) {
                for (int which = 0; which < 4; ++which) {
                    // Only the revision the record names is read back (reading is slow).
                    if (bytes.contains(writerRevision(which).left(12).toUtf8()))
                        return OnboardingStore::recordAccepts(bytes, writerRevision(which));
                }
                return false;
            }},
        {"cache", "HOME", QStringLiteral(".corvane/project_search_cache.json"), cacheContent,
            [cache](const QByteArray &bytes) { return isOneOf(bytes, *cache); }},
    };
}

} // namespace

// Two processes replace the same file again and again while the test keeps
// reading it: every read must find one whole file, and neither writer may
// leave a temporary file behind.
TEST(ConcurrentWriters, ReadersNeverSeeATornFileWhileTwoProcessesWrite)
{
    constexpr int kWritesEach = 60;
    for (const SharedFile &shared : sharedFiles()) {
        SCOPED_TRACE(shared.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(shared.relativePath);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        {
            QFile seed(path);
            ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
            seed.write(shared.content(0));
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(shared.folderVariable), folder.path());

        // Writer 0 alternates states 0 and 1, writer 1 states 2 and 3.
        std::array<QProcess, 2> writers;
        for (int i = 0; i < 2; ++i) {
            writers[i].setProcessEnvironment(environment);
            writers[i].setStandardOutputFile(QProcess::nullDevice());
            writers[i].start(QStringLiteral(CORVANE_SETTINGS_WRITER),
                {QString::fromLatin1(shared.name), QString::number(2 * i), QString::number(kWritesEach)});
            ASSERT_TRUE(writers[i].waitForStarted(10000)) << writers[i].errorString().toStdString();
        }
        for (QProcess &writer : writers) {
            writer.write("go\n");
            writer.closeWriteChannel();
        }

        int reads = 0;
        int torn = 0;
        QByteArray firstTorn;
        const QDeadlineTimer deadline(240000);
        bool running = true;
        while (running && !deadline.hasExpired()) {
            const QByteArray bytes = readFile(path);
            ++reads;
            if (!shared.isWhole(bytes) && torn++ == 0)
                firstTorn = bytes.left(80);
            running = false;
            for (QProcess &writer : writers) {
                writer.waitForFinished(0);
                running = running || writer.state() != QProcess::NotRunning;
            }
        }
        for (QProcess &writer : writers) {
            if (writer.state() != QProcess::NotRunning) {
                writer.kill();
                writer.waitForFinished(10000);
            }
        }
        ASSERT_FALSE(running) << "the writers did not finish in time";
        for (QProcess &writer : writers) {
            EXPECT_EQ(writer.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        }
        EXPECT_EQ(torn, 0) << "of " << reads << " reads; the first began \"" << firstTorn.toStdString() << "\"";
        EXPECT_TRUE(shared.isWhole(readFile(path)));
        const QStringList left
            = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left, QStringList {QFileInfo(path).fileName()}) << "temporary files left behind";
        RecordProperty(std::string(shared.name) + "Reads", reads);
    }
}
