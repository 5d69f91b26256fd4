/*
 * Fetches a picture in two stages: the network reply arrives on the calling thread, then its bytes
 * go to a background job that decodes and stores them. The shared cache pointer travels with both
 * stages, so the store outlives its callers.
 */
#include "Widgets/Images/ImageDownload.h"

#include "Jobs/OffInterface.h"
#include "Widgets/Images/ImageCache.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace krel {

namespace {

constexpr int imageTransferTimeoutMs = 60000;

QNetworkAccessManager& imageNetwork()
{
    // Created at first use and never deleted, so no teardown runs at exit.
    static auto* manager = new QNetworkAccessManager;
    return *manager;
}

} // namespace

bool downloadImage(const QUrl& url, const std::shared_ptr<ImageCache>& cache, QObject* context,
    std::function<void(const QImage&)> done)
{
    if (url.scheme() != u"http" && url.scheme() != u"https")
        return false;
    QNetworkRequest request(url);
    request.setTransferTimeout(imageTransferTimeoutMs);
    QNetworkReply* reply = imageNetwork().get(request);
    // The reply itself is the receiver, not the context, so a finished download still reaches the
    // cache after the context has gone.
    QObject::connect(reply, &QNetworkReply::finished, reply,
        [reply, url, cache, context = QPointer(context), done = std::move(done)] {
            reply->deleteLater();
            // A reply without error can still carry another status, such as 204, and counts as
            // failed.
            if (reply->error() != QNetworkReply::NoError
                || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
                if (context)
                    done(QImage());
                return;
            }
            krel::runOffInterface(
                context.data(),
                [data = reply->readAll(), url, cache] {
                    const QImage picture = QImage::fromData(data);
                    // Bytes that do not decode are not stored, and done then gets a null picture.
                    if (!picture.isNull())
                        cache->setImage(picture, url);
                    return picture;
                },
                done);
        });
    return true;
}

} // namespace krel
