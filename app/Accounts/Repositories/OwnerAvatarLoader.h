#pragma once

#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <memory>
#include <optional>

class ImageCache;

namespace krel {

// The owner avatars a repository list shows, downloaded once each until cleared; a failed
// download leaves the placeholder and is not tried again before the next clear.
class OwnerAvatarLoader : public QObject {
    Q_OBJECT
public:
    explicit OwnerAvatarLoader(QObject* parent = nullptr);

    // The avatar when it is in; otherwise starts its download, once.
    std::optional<QImage> image(const QUrl& url);
    // Forgets the avatars; what the downloads under way bring is not shown.
    void clear();

signals:
    void imageReady(const QUrl& url);

private:
    // A new store per list load, so that an earlier load's downloads fill only their own.
    std::shared_ptr<ImageCache> images_;
    QSet<QUrl> requested_;
};

} // namespace krel
