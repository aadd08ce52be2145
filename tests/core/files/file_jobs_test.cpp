#include "core/files/file_jobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("partial") == 7;
}

// A writer killed between creating its temporary file and renaming it leaves
// the file behind; the next run removes it, but never the file of a writer
// that is still alive, nor anything that only looks similar.
TEST(AtomicWrites, RemoveWhatKilledWritersLeftBehind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("settings.json"));
    const QString alive = QString::number(QCoreApplication::applicationPid());
    // Above any pid the kernel hands out.
    const QString gone = QStringLiteral("2147483600");

    struct Case {
        QString name;
        bool removed;
    };
    const QList<Case> cases = {
        {QStringLiteral("settings.json.%1.00000000deadbeef.tmp").arg(gone), true},
        {QStringLiteral("settings.json.%1.0123456789abcdef.tmp").arg(gone), true},
        {QStringLiteral("settings.json.%1.00000000deadbeef.tmp").arg(alive), false},
        {QStringLiteral("other.json.%1.00000000deadbeef.tmp").arg(gone), false},
        {QStringLiteral("settings.json.%1.notarandompart.tmp").arg(gone), false},
        {QStringLiteral("settings.json.bad"), false},
    };
    for (const Case &c : cases)
        ASSERT_TRUE(touch(dir.filePath(c.name))) << c.name.toStdString();

    ASSERT_TRUE(files::writeAtomically(target, "{}"));

    for (const Case &c : cases)
        EXPECT_EQ(QFile::exists(dir.filePath(c.name)), !c.removed) << c.name.toStdString();
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("{}"));
}

} // namespace
