/*
 * Puts up the placeholder first, then replaces it from the cache or by a download. The wanted
 * address decides which of several overlapping downloads may change the view.
 */
#include "Widgets/Images/UrlImageView.h"

#include "Widgets/Images/ImageCache.h"
#include "Widgets/Images/ImageDownload.h"

#include <QPixmap>

namespace krel {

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
    // Set before any return, so that a later load, even one without an address, makes earlier
    // downloads stale.
    url_ = url;
    if (!url)
        return;
    if (const std::optional<QImage> cached = cache->image(*url)) {
        setImage(*cached);
        return;
    }
    const QUrl wanted = *url;
    downloadImage(wanted, cache, this, [this, wanted](const QImage& picture) {
        if (!picture.isNull() && url_ == wanted)
            setImage(picture);
        // Sent for stale and failed downloads too, but not when the cache had the picture.
        emit downloadEnded(wanted);
    });
}

} // namespace krel
