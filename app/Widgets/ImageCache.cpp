/*
 * Maps address text to pictures under one read-write lock and keeps a running sum of their costs.
 * Keys are built before the lock is taken.
 */
#include "Widgets/ImageCache.h"

std::optional<QString> ImageCache::key(const QUrl& url)
{
    if (url.toString().trimmed().isEmpty())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

quint64 ImageCache::cost(const QImage& image)
{
    const QSizeF size = image.deviceIndependentSize();
    // Uses points, not pixels: 200 by 100 pixels at ratio 2 count as 100 * 4 * 50 = 20000.
    return quint64(size.width() * 4) * quint64(size.height());
}

void ImageCache::setImage(const QImage& image, const QUrl& url)
{
    const std::optional<QString> text = key(url);
    if (!text)
        return;
    QWriteLocker lock(&lock_);
    const auto old = images_.constFind(*text);
    // The insert below overwrites the old picture, so its cost must leave the sum first.
    if (old != images_.constEnd())
        currentMemoryUsage_ -= cost(*old);
    images_.insert(*text, image);
    currentMemoryUsage_ += cost(image);
}

std::optional<QImage> ImageCache::image(const QUrl& url) const
{
    const std::optional<QString> text = key(url);
    if (!text)
        return std::nullopt;
    QReadLocker lock(&lock_);
    const auto found = images_.constFind(*text);
    if (found == images_.constEnd())
        return std::nullopt;
    return *found;
}

quint64 ImageCache::currentMemoryUsage() const
{
    QReadLocker lock(&lock_);
    return currentMemoryUsage_;
}
