#pragma once

#include <QImage>
#include <QLabel>
#include <QUrl>

#include <memory>
#include <optional>

namespace krel {

class ImageCache;

// Shows a placeholder at once, then the picture at an address: from the cache when it is there,
// else downloaded, stored in the cache and shown if the view still wants that address.
class UrlImageView : public QLabel {
    Q_OBJECT
public:
    explicit UrlImageView(QWidget* parent = nullptr);

    // Main thread. A failed download leaves the placeholder; the next load tries again. Only http
    // and https addresses are downloaded.
    void load(const std::optional<QUrl>& url, const QImage& placeholder, const std::shared_ptr<ImageCache>& cache);

    const std::optional<QUrl>& url() const { return url_; }
    const QImage& image() const { return image_; }

signals:
    // A download this view started is over, whatever came of it.
    void downloadEnded(const QUrl& url);

private:
    void setImage(const QImage& image);

    std::optional<QUrl> url_;
    QImage image_;
};

} // namespace krel
