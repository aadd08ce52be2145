#pragma once

// Decoding images without stalling the interface, and the process-wide
// cache of decoded pictures (wallpapers and photos).

#include <QImage>
#include <QSize>
#include <QString>

#include <qcorotask.h>

namespace corvane::images {

// Wallpapers are never decoded larger than this.
inline constexpr QSize kDecodeBound {2048, 2048};

// The size a picture of `size` is decoded at: scaled down (never up) to
// fit within `bound`, keeping its proportions.
QSize decodedSize(QSize size, QSize bound = kDecodeBound);

// Reads the file at `path` and decodes its first frame on a pool thread,
// scaled down (never up) to fit within `bound`. A null image when the file
// cannot be read or is no image.
QCoro::Task<QImage> decodeBounded(QString path, QSize bound = kDecodeBound);
// Like decodeBounded, for a file the user picked: at most `maxBytes` are
// read, and a larger file gives a null image without being decoded. The
// size is judged on the bytes read, so a file that grows after a size
// check cannot slip past the limit.
QCoro::Task<QImage> decodeLimited(QString path, qint64 maxBytes, QSize bound = kDecodeBound);

// The image at `path` decoded within the bound: decoded once, then served
// from memory until forgotten or pushed out by newer ones (the cache holds
// a handful of full-size pictures). A null image is not kept. Wallpapers
// and photos share it.
QCoro::Task<QImage> cachedImage(QString path);
// Drops the decoded image of `path`, e.g. once it stopped being the wallpaper.
void forgetImage(const QString &path);
bool isCached(const QString &path);

} // namespace corvane::images
