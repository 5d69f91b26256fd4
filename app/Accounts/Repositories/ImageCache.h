#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace krel {

// The images a list shows, fetched once each (http and https only) until cleared; a failed
// fetch leaves the placeholder and is not retried before the next clear.
class ImageCache : public QObject {
    Q_OBJECT
public:
    explicit ImageCache(QObject* parent = nullptr);

    // The image when it is in; otherwise starts its fetch, once.
    std::optional<QPixmap> image(const QUrl& url);
    // Forgets the images and drops the fetches under way.
    void clear();
    int fetchCount() const { return fetchCount_; }

signals:
    void imageReady(const QUrl& url);

private:
    QNetworkAccessManager* network_;
    QHash<QUrl, QPixmap> images_;
    QSet<QUrl> requested_;
    quint64 generation_ = 0;
    int fetchCount_ = 0;
};

} // namespace krel
