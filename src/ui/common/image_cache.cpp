/*
 * Decodes images on the global thread pool, scaled down to fit a bound, and keeps decoded pictures
 * in one process-wide QCache keyed by file path. decodeBounded and decodeLimited hand a decode
 * function to onPool, which runs it on a pool thread and returns a QFuture for the coroutine to
 * await. cachedImage checks the cache first, then decodes through decodeBounded and stores any
 * non-null result, and forgetImage or newer inserts push it out again.
 */
#include "ui/common/image_cache.h"

#include <QBuffer>
#include <QCache>
#include <QFile>
#include <QFuture>
#include <QImageReader>
#include <QPromise>
#include <QThreadPool>

#include <qcorofuture.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace corvane::images {

namespace {

// Auto-transform applies the orientation stored in the file's metadata. reader.size() can be
// invalid before reading for some formats; those skip the scaled decode and fall to the scale
// after read().
QImage decodeWith(QImageReader &reader, QSize bound)
{
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Formats that can (JPEG) decode straight to the smaller size, which
    // keeps a large photo from ever being held at full size.
    if (size.isValid() && decodedSize(size, bound) != size)
        reader.setScaledSize(decodedSize(size, bound));
    QImage image = reader.read();
    // A format that cannot scale while decoding is scaled afterwards.
    if (!image.isNull() && decodedSize(image.size(), bound) != image.size())
        image = image.scaled(decodedSize(image.size(), bound), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage decodeFile(const QString &path, QSize bound)
{
    QImageReader reader(path);
    return decodeWith(reader, bound);
}

QImage decodeFileWithin(const QString &path, qint64 maxBytes, QSize bound)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reading one byte past the limit lets a single read tell a file of exactly maxBytes from a
    // larger one.
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return decodeWith(reader, bound);
}

QFuture<QImage> onPool(std::function<QImage()> work)
{
    // The promise is shared so that the lambda copied onto the pool keeps it alive after this
    // function has returned the future.
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

// Cost in kilobytes: a handful of full-size wallpapers at most.
QCache<QString, QImage> &cache()
{
    // 64 * 1024 kilobytes is 64 MiB. A 2048x2048 image at 4 bytes per pixel costs 16384, so four
    // such images fill it.
    static QCache<QString, QImage> images(64 * 1024);
    return images;
}

} // namespace

// For example, 4000x3000 within 2048x2048 gives 2048x1536, while 800x600 comes back unchanged.
QSize decodedSize(QSize size, QSize bound)
{
    if (size.width() <= bound.width() && size.height() <= bound.height())
        return size;
    return size.scaled(bound, Qt::KeepAspectRatio);
}

QCoro::Task<QImage> decodeBounded(QString path, QSize bound)
{
    QFuture<QImage> future = onPool([path = std::move(path), bound] { return decodeFile(path, bound); });
    co_return co_await future;
}

QCoro::Task<QImage> decodeLimited(QString path, qint64 maxBytes, QSize bound)
{
    QFuture<QImage> future
        = onPool([path = std::move(path), maxBytes, bound] { return decodeFileWithin(path, maxBytes, bound); });
    co_return co_await future;
}

QCoro::Task<QImage> cachedImage(QString path)
{
    if (const QImage *kept = cache().object(path))
        co_return *kept;
    QImage image = co_await decodeBounded(path);
    if (!image.isNull())
        cache().insert(path, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    co_return image;
}

void forgetImage(const QString &path)
{
    cache().remove(path);
}

bool isCached(const QString &path)
{
    return cache().contains(path);
}

} // namespace corvane::images
