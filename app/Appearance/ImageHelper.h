#pragma once

#include <QImage>

// Redraws an image into a 94 by 94 pixel bitmap with rounded corners (avatars).
class ImageHelper {
public:
    static QImage roundedBitmap(const QImage& image, double xRadius, double yRadius);
};
