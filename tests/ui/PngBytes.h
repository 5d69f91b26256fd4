#pragma once

// Pictures as a file or a server holds them: PNG bytes.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace krel::test {

inline QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QImage solidPicture(QColor color, int width = 8, int height = 8)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

} // namespace krel::test
