#pragma once

#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <memory>
#include <optional>

namespace krel {

class ImageCache;

// Pictures at web addresses for rows that paint themselves: each downloaded once into the
// store until cleared; a failed download leaves the row's placeholder and is not tried again
// before the next clear, so repainting while scrolling asks the network nothing new.
class UrlImageLoader : public QObject {
    Q_OBJECT
public:
    // `store` may be shared with other loaders and outlive this one.
    explicit UrlImageLoader(QObject* parent = nullptr, std::shared_ptr<ImageCache> store = nullptr);

    // The picture when it is in; otherwise starts its download, once.
    std::optional<QImage> image(const QUrl& url);
    // Forgets the pictures (a new, empty store); what the downloads under way bring is not shown.
    void clear();

signals:
    void imageReady(const QUrl& url);

private:
    // A new store per clear, so that an earlier load's downloads fill only their own.
    std::shared_ptr<ImageCache> images_;
    QSet<QUrl> requested_;
};

} // namespace krel
