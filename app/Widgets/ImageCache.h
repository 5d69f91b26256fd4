#pragma once

#include <QHash>
#include <QImage>
#include <QReadWriteLock>
#include <QString>
#include <QUrl>

#include <optional>

// Decoded pictures by the text of their address, for any thread: lookups run side by side,
// a store runs alone. Nothing is evicted; an entry goes only when replaced under its address.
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
    // Exactly as the address gives it: letter case and blanks make other keys.
    static std::optional<QString> key(const QUrl& url);

    mutable QReadWriteLock lock_;
    QHash<QString, QImage> images_;
    quint64 currentMemoryUsage_ = 0;
};
