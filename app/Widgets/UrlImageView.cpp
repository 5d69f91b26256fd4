/*
 * Shows a placeholder at once, then the picture from a URL, taken from the cache or else
 * downloaded. Downloaded data is decoded off the main thread, cached, and shown only if the view
 * still wants that URL. A download reports its end through downloadEnded even when it brought no
 * picture; a cache hit does not.
 */
#include "Widgets/UrlImageView.h"

#include "Widgets/ImageCache.h"
#include "Widgets/OffInterface.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QPointer>

namespace {

QNetworkAccessManager& network()
{
    // Shared by all views and never deleted, so it is not torn down after the application object
    // at exit.
    static auto* manager = new QNetworkAccessManager;
    return *manager;
}

} // namespace

UrlImageView::UrlImageView(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setScaledContents(true);
}

void UrlImageView::setImage(const QImage& image)
{
    image_ = image;
    setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void UrlImageView::load(const std::optional<QUrl>& url, const QImage& placeholder,
                        const std::shared_ptr<ImageCache>& cache)
{
    setImage(placeholder);
    // Set before the early returns: a reply still under way for an earlier URL then no longer
    // matches and cannot replace the new picture.
    url_ = url;
    if (!url)
        return;
    if (const std::optional<QImage> cached = cache->image(*url)) {
        setImage(*cached);
        return;
    }
    QNetworkRequest request(*url);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = network().get(request);
    QPointer<UrlImageView> view(this);
    const QUrl wanted = *url;
    // The context object is the reply, not the view, so the handler still runs and frees the reply
    // when the view is gone.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, view, wanted, cache] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError ||
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            if (view)
                emit view->downloadEnded(wanted);
            return;
        }
        const QByteArray data = reply->readAll();
        // Decoded off the main thread; the cache gets the picture even when the view is gone.
        runOffInterface(
            view.data(),
            [data, wanted, cache] {
                const QImage picture = QImage::fromData(data);
                if (!picture.isNull())
                    cache->setImage(picture, wanted);
                return picture;
            },
            [view, wanted](const QImage& picture) {
                if (!picture.isNull() && view->url_ == wanted)
                    view->setImage(picture);
                emit view->downloadEnded(wanted);
            });
    });
}
