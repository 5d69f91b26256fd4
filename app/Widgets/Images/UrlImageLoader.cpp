/*
 * Answers from the store or starts a download and announces its arrival with imageReady, upon
 * which the caller asks again.
 */
#include "Widgets/Images/UrlImageLoader.h"

#include "Widgets/Images/ImageCache.h"
#include "Widgets/Images/ImageDownload.h"

namespace krel {

UrlImageLoader::UrlImageLoader(QObject* parent, std::shared_ptr<ImageCache> store)
    : QObject(parent)
    , images_(store ? std::move(store) : std::make_shared<ImageCache>())
{
}

std::optional<QImage> UrlImageLoader::image(const QUrl& url)
{
    if (std::optional<QImage> stored = images_->image(url))
        return stored;
    if (requested_.contains(url))
        return std::nullopt;
    // Never removed on failure, which is what prevents a retry before clear.
    requested_.insert(url);
    downloadImage(url, images_, this, [this, url, store = images_](const QImage& picture) {
        // After a clear the stores differ, so a late picture from the old one stays unannounced.
        if (!picture.isNull() && store == images_)
            emit imageReady(url);
    });
    return std::nullopt;
}

void UrlImageLoader::clear()
{
    images_ = std::make_shared<ImageCache>();
    requested_.clear();
}

} // namespace krel
