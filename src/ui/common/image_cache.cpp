#include "ui/common/image_cache.h"

#include <QCache>
#include <QFuture>
#include <QImageReader>
#include <QPromise>
#include <QThreadPool>

#include <qcorofuture.h>

#include <algorithm>

#include <memory>

namespace corvane::images {

namespace {

QImage decodeFile(const QString &path, QSize bound)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Formats that can (JPEG) decode straight to the smaller size, which
    // keeps a large photo from ever being held at full size.
    if (size.isValid() && (size.width() > bound.width() || size.height() > bound.height()))
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (!image.isNull() && (image.width() > bound.width() || image.height() > bound.height()))
        image = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QFuture<QImage> decodeOnPool(QString path, QSize bound)
{
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path = std::move(path), bound] {
        promise->addResult(decodeFile(path, bound));
        promise->finish();
    });
    return future;
}

// Cost in kilobytes: a handful of full-size wallpapers at most.
QCache<QString, QImage> &cache()
{
    static QCache<QString, QImage> images(64 * 1024);
    return images;
}

} // namespace

QCoro::Task<QImage> decodeBounded(QString path, QSize bound)
{
    QFuture<QImage> future = decodeOnPool(std::move(path), bound);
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
