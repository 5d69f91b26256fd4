#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QUrl>

#include <array>
#include <atomic>
#include <optional>
#include <shared_mutex>

namespace krel {

// Decoded pictures by the text of their address, for any thread: lookups run side by side, and
// a store holds up only the lookups of its own shard. Nothing is evicted; an entry goes only when
// replaced under its address.
class ImageCache {
public:
    ImageCache() = default;
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // An address whose text is blank is neither stored nor looked up.
    void setImage(const QImage& image, const QUrl& url);
    std::optional<QImage> image(const QUrl& url) const;

    // Sum of the stored pictures' costs, in bytes.
    quint64 currentMemoryUsage() const;
    // A bitmap of four bytes a pixel at the picture's size in points.
    static quint64 cost(const QImage& image);

private:
    // A cache line each, so that readers of one shard do not slow down those of another.
    struct alignas(64) Shard {
        std::shared_mutex lock;
        QHash<QString, QImage> images;
    };
    static constexpr size_t shardCount = 16;

    // Exactly as the address gives it: letter case and blanks make other keys.
    static std::optional<QString> key(const QUrl& url);
    Shard& shardOf(const QString& key) const;

    mutable std::array<Shard, shardCount> shards_;
    std::atomic<quint64> currentMemoryUsage_{0};
};

} // namespace krel
