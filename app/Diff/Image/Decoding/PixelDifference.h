#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace krel {

// Marks the pixels that differ noticeably between two versions of an image: a transparent image
// of the same pixel size in which every changed pixel is opaque magenta. Pure; safe on any thread.
class PixelDifference {
public:
    // A channel may move by this much before its pixel counts as changed.
    static constexpr int threshold = 4;

    // None when either side is absent or no image, when the sizes differ, or when a side's
    // pixels are not 3 or 4 bytes of 8-bit samples (logged).
    static std::optional<QImage> fromData(const std::optional<QByteArray>& oldData,
                                          const std::optional<QByteArray>& newData);
    static std::optional<QImage> fromImages(const QImage& oldImage, const QImage& newImage);
};

} // namespace krel
