#include "Widgets/Images/ImageCache.h"

#include <mutex>
#include <utility>

namespace krel {

std::optional<QString> ImageCache::key(const QUrl& url)
{
    QString text = url.toString(QUrl::FullyEncoded);
    // Only an escape can stand for a blank; without one the encoded text is blank only when empty.
    const bool blank = text.contains(u'%') ? url.toString().trimmed().isEmpty() : text.isEmpty();
    if (blank)
        return std::nullopt;
    return text;
}

ImageCache::Shard& ImageCache::shardOf(const QString& key) const
{
    return shards_[qHash(key) % shardCount];
}

quint64 ImageCache::cost(const QImage& image)
{
    const QSizeF size = image.deviceIndependentSize();
    return quint64(size.width() * 4) * quint64(size.height());
}

void ImageCache::setImage(const QImage& image, const QUrl& url)
{
    const std::optional<QString> text = key(url);
    if (!text)
        return;
    const quint64 added = cost(image);
    Shard& shard = shardOf(*text);
    QImage replaced; // freed after the lock is let go
    {
        std::unique_lock lock(shard.lock);
        QImage& slot = shard.images[*text];
        replaced = std::exchange(slot, image);
        // Unsigned arithmetic wraps, so a smaller picture lowers the sum by the difference.
        currentMemoryUsage_.fetch_add(added - cost(replaced), std::memory_order_relaxed);
    }
}

std::optional<QImage> ImageCache::image(const QUrl& url) const
{
    const std::optional<QString> text = key(url);
    if (!text)
        return std::nullopt;
    Shard& shard = shardOf(*text);
    std::shared_lock lock(shard.lock);
    const auto found = shard.images.constFind(*text);
    if (found == shard.images.constEnd())
        return std::nullopt;
    return *found;
}

quint64 ImageCache::currentMemoryUsage() const
{
    return currentMemoryUsage_.load(std::memory_order_relaxed);
}

} // namespace krel
