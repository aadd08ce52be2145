/*
 * Tests for wallpaper storage: which file names count as wallpaper copies, how copying into a
 * settings folder names the copy after the current time in microseconds, and how cleaning deletes
 * old copies but keeps the one in use. Each test builds its files in a QTemporaryDir and runs the
 * coroutine functions to completion with await.
 */
#include "core/tiling/wallpaper_storage.h"
#include "support/await.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

using namespace corvane;
using namespace corvane::test;

namespace {

// ASSERT_TRUE in a void helper returns only from this helper, so the calling test carries on after
// a failed open.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QStringList entries(const QString &folder)
{
    // Hidden and system entries are listed too, so a leftover temporary file from a failed copy
    // would change the counts below.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

TEST(WallpaperNames, OnlyWallpaperDashDigitsIsACopy)
{
    EXPECT_EQ(wallpapers::fileNameFor(1714979289123456), QStringLiteral("wallpaper-1714979289123456"));
    const std::pair<const char *, bool> cases[] = {
        {"wallpaper-1", true},
        {"wallpaper-1714979289123456", true},
        {"wallpaper-", false},
        {"wallpaper-12.png", false},
        {"wallpaper-1a", false},
        {"Wallpaper-1", false},
        {"my-wallpaper-1", false},
        {"wallpaper-١٢", false},
    };
    // Only ASCII digits count, so the name with Arabic-Indic digits is rejected even though they
    // are digits.
    for (const auto &[name, matches] : cases)
        EXPECT_EQ(wallpapers::isWallpaperFileName(QString::fromUtf8(name)), matches) << name;
}

TEST(WallpaperStorage, CopyGetsAMicrosecondNameInTheFolder)
{
    QTemporaryDir root;
    const QString source = root.filePath(QStringLiteral("holiday.png"));
    writeAll(source, "image bytes");
    const QString folder = root.filePath(QStringLiteral("settings"));

    using namespace std::chrono;
    // Taken before either copy, so every copy's timestamp must be at least this value.
    const auto before = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const auto first = await(wallpapers::copyWallpaper(source, folder));
    const auto second = await(wallpapers::copyWallpaper(source, folder));
    ASSERT_TRUE(first && second);
    // Two copies made in a row must still get distinct names.
    EXPECT_NE(*first, *second);
    for (const QString &copy : {*first, *second}) {
        const QFileInfo info(copy);
        EXPECT_EQ(info.absolutePath(), QFileInfo(folder).absoluteFilePath());
        EXPECT_TRUE(wallpapers::isWallpaperFileName(info.fileName())) << copy.toStdString();
        // mid(10) drops the ten characters of "wallpaper-", so "wallpaper-1714979289123456" yields
        // 1714979289123456.
        EXPECT_GE(info.fileName().mid(10).toLongLong(), before);
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("image bytes"));
    }
    EXPECT_EQ(await(wallpapers::copyWallpaper(root.filePath(QStringLiteral("missing.png")), folder)), std::nullopt);
    // After the copy of a missing source fails, the folder still holds only the two earlier
    // copies.
    EXPECT_EQ(entries(folder).size(), 2) << "a failed copy leaves nothing behind";
}

TEST(WallpaperStorage, CleanRemovesOnlyOtherCopies)
{
    QTemporaryDir root;
    const QString folder = root.path();
    for (const char *name : {"wallpaper-1", "wallpaper-2", "wallpaper-2.png", "notes.txt", "wallpaper-3"})
        writeAll(root.filePath(QString::fromLatin1(name)), "x");
    // A directory with a copy's name is not deleted, because only files count as copies.
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("wallpaper-4")))); // a folder, not a copy
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("sub"))));
    // Cleaning looks only at the folder's top level, so this nested copy must survive.
    writeAll(root.filePath(QStringLiteral("sub/wallpaper-5")), "x");
    // The kept wallpaper named through a symbolic link is still the same file.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("wallpaper-2")), root.filePath(QStringLiteral("current"))));

    EXPECT_TRUE(await(wallpapers::cleanOldWallpapers(folder, root.filePath(QStringLiteral("current")))));
    // Only wallpaper-1 and wallpaper-3 go: wallpaper-2 is kept through the "current" link, and the
    // other names are not copies.
    EXPECT_EQ(entries(folder),
        (QStringList {"current", "notes.txt", "sub", "wallpaper-2", "wallpaper-2.png", "wallpaper-4"}));
    EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("sub/wallpaper-5"))));

    // Without a wallpaper to keep, every copy goes.
    EXPECT_TRUE(await(wallpapers::cleanOldWallpapers(folder, std::nullopt)));
    EXPECT_FALSE(entries(folder).contains(QStringLiteral("wallpaper-2")));
    EXPECT_TRUE(entries(folder).contains(QStringLiteral("wallpaper-2.png")));
}

TEST(WallpaperStorage, CleanKeepsTheCopyNamedByARelativePath)
{
    QTemporaryDir root;
    writeAll(root.filePath(QStringLiteral("wallpaper-7")), "x");
    writeAll(root.filePath(QStringLiteral("wallpaper-8")), "x");
    // A relative spelling of the kept path still denotes the same file.
    const QString keep = QDir::current().relativeFilePath(root.filePath(QStringLiteral("wallpaper-7")));
    EXPECT_TRUE(await(wallpapers::cleanOldWallpapers(root.path(), keep)));
    EXPECT_EQ(entries(root.path()), QStringList {QStringLiteral("wallpaper-7")});
}

TEST(WallpaperStorage, CleanReportsAnUnusableFolder)
{
    QTemporaryDir root;
    // A folder that does not exist makes cleaning report failure.
    EXPECT_FALSE(await(wallpapers::cleanOldWallpapers(root.filePath(QStringLiteral("missing")), std::nullopt)));
}
