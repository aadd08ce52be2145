#pragma once

#include <QString>

#include <qcorotask.h>

#include <cstdint>
#include <optional>

namespace corvane::wallpapers {

// "wallpaper-" and the microseconds since the epoch: copies carry no
// extension, so only names of this exact form are ever cleaned up.
QString fileNameFor(std::int64_t microsecondsSinceEpoch);
bool isWallpaperFileName(const QString &name);

// Copies `source` into `folder` (created when missing) under a new wallpaper
// name and returns the copy's path; nothing when the copy fails. The copy
// appears under its final name only once complete.
std::optional<QString> copyIntoFolder(const QString &source, const QString &folder);

// Deletes the plain files of `folder` (not of its subfolders) named like
// wallpaper copies, except the one `keep` denotes. Any other file is left
// alone. Stops at the first failure and returns false.
bool removeOldCopies(const QString &folder, const std::optional<QString> &keep);

// The same two operations off the GUI thread (a wallpaper may be tens of
// megabytes), in order with the settings writes.
QCoro::Task<std::optional<QString>> copyWallpaper(QString source, QString folder);
QCoro::Task<bool> cleanOldWallpapers(QString folder, std::optional<QString> keep);

} // namespace corvane::wallpapers
