/*
 * Scales a picture into a fixed square and clips its corners away, leaving them transparent.
 */
#include "Appearance/ImageHelper.h"

#include <QPainter>
#include <QPainterPath>

QImage ImageHelper::roundedBitmap(const QImage& image, double xRadius, double yRadius)
{
    QImage bitmap(94, 94, QImage::Format_ARGB32_Premultiplied);
    // Without memory for the bitmap the caller gets the source back, unrounded and in its own
    // size.
    if (bitmap.isNull())
        return image;
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(bitmap.rect()), xRadius, yRadius);
    painter.setClipPath(clip);
    painter.drawImage(QRectF(bitmap.rect()), image);
    return bitmap;
}
