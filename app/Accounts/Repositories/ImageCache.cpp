/*
 * Hands out images by URL without blocking: image() answers from the store, or starts a download
 * and returns nothing until imageReady tells the caller to ask again. clear() begins a new
 * generation, so replies to earlier requests are dropped.
 */
#include "Accounts/Repositories/ImageCache.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace krel {

ImageCache::ImageCache(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {}

std::optional<QPixmap> ImageCache::image(const QUrl& url)
{
    if (const auto found = images_.constFind(url); found != images_.constEnd())
        return *found;
    if (requested_.contains(url) || (url.scheme() != u"https" && url.scheme() != u"http"))
        return std::nullopt;
    // Entered before the reply arrives and kept after a failure, so repeated calls for a missing
    // image start no second request.
    requested_.insert(url);
    ++fetchCount_;
    QNetworkRequest request(url);
    request.setTransferTimeout(60000);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, generation = generation_] {
        reply->deleteLater();
        if (generation != generation_ || reply->error() != QNetworkReply::NoError
            || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        QPixmap pixmap;
        if (!pixmap.loadFromData(reply->readAll()))
            return;
        images_.insert(url, pixmap);
        emit imageReady(url);
    });
    return std::nullopt;
}

void ImageCache::clear()
{
    // A reply started under generation 0 finds 1 here and stores nothing.
    ++generation_;
    images_.clear();
    requested_.clear();
}

} // namespace krel
