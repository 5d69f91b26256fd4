#pragma once

// Pictures as an avatar host serves them: one colour, PNG.

#include "ui/Hosting/RecordingServer.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

namespace krel::test {

inline QImage solidPicture(QColor color, int width = 8, int height = 8)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

inline CannedReply pictureReply(QColor color, int delayMs = 0)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    solidPicture(color).save(&buffer, "PNG");
    CannedReply reply{200, png, "image/png"};
    reply.delayMs = delayMs;
    return reply;
}

} // namespace krel::test
