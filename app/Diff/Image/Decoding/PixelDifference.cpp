#include "Diff/Image/Decoding/PixelDifference.h"
#include "Jobs/WorkerTasks.h"

#include "platform/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace krel {

namespace {

// Where the channels of one pixel sit among its bytes; alpha -1 when the layout has none.
struct PixelLayout {
    int bytesPerPixel;
    int red, green, blue, alpha;
};

constexpr bool littleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;

// Palette and bit images are expanded as a raster of the picture would be; premultiplied ones are
// compared by their stored colours.
QImage comparable(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_A2RGB30_Premultiplied:
    case QImage::Format_BGR30:
    case QImage::Format_RGB30:
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    case QImage::Format_RGBA8888_Premultiplied:
        return image.convertToFormat(QImage::Format_RGBA8888);
    default:
        return image;
    }
}

std::optional<PixelLayout> layoutOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        // 0xAARRGGBB words.
        return littleEndian ? PixelLayout{4, 2, 1, 0, 3} : PixelLayout{4, 1, 2, 3, 0};
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
        return PixelLayout{4, 0, 1, 2, 3};
    case QImage::Format_RGB888:
        return PixelLayout{3, 0, 1, 2, -1};
    case QImage::Format_BGR888:
        return PixelLayout{3, 2, 1, 0, -1};
    default:
        return std::nullopt;
    }
}

std::optional<PixelLayout> checkedLayout(const QImage& image)
{
    const auto layout = layoutOf(image.format());
    if (!layout)
        logWarning("Unknown image format. bytesPerPixel: " + QString::number(image.depth() / 8));
    return layout;
}

bool differs(const uchar* a, const PixelLayout& la, const uchar* b, const PixelLayout& lb)
{
    auto far = [](int x, int y) { return std::abs(x - y) > PixelDifference::threshold; };
    if (far(a[la.red], b[lb.red]) || far(a[la.green], b[lb.green]) || far(a[la.blue], b[lb.blue]))
        return true;
    const int alphaA = la.alpha < 0 ? 255 : a[la.alpha];
    const int alphaB = lb.alpha < 0 ? 255 : b[lb.alpha];
    return far(alphaA, alphaB);
}

void compareRows(const QImage& oldImage, const PixelLayout& oldLayout, const QImage& newImage,
                 const PixelLayout& newLayout, uchar* outBits, qsizetype outBytesPerLine, int firstRow, int endRow)
{
    static constexpr uchar highlight[4] = {255, 0, 255, 255};
    const int width = oldImage.width();
    for (int y = firstRow; y < endRow; ++y) {
        // Rows by their real length: lines of 3-byte pixels are padded to whole words.
        const uchar* oldRow = oldImage.constScanLine(y);
        const uchar* newRow = newImage.constScanLine(y);
        uchar* outRow = outBits + y * outBytesPerLine;
        // Cleared here rather than up front, so that the threads share touching the fresh pages.
        std::memset(outRow, 0, size_t(width) * 4);
        for (int x = 0; x < width; ++x) {
            if (differs(oldRow + x * oldLayout.bytesPerPixel, oldLayout, newRow + x * newLayout.bytesPerPixel,
                        newLayout))
                std::copy(highlight, highlight + 4, outRow + x * 4);
        }
    }
}

// A large output is mostly untouched pages; in huge pages the first touch costs a few faults
// instead of thousands, which dominate the whole comparison otherwise.
QImage newOutputImage(QSize size)
{
    static constexpr size_t hugePage = size_t(2) << 20;
    const size_t bytes = size_t(size.width()) * 4 * size_t(size.height());
    if (bytes < 2 * hugePage)
        return QImage(size, QImage::Format_RGBA8888);
    const size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
    void* memory = std::aligned_alloc(hugePage, rounded);
    if (!memory)
        return QImage();
    ::madvise(memory, rounded, MADV_HUGEPAGE);
    return QImage(static_cast<uchar*>(memory), size.width(), size.height(), qsizetype(size.width()) * 4,
                  QImage::Format_RGBA8888, [](void* block) { std::free(block); }, memory);
}

} // namespace

std::optional<QImage> PixelDifference::fromData(const std::optional<QByteArray>& oldData,
                                                const std::optional<QByteArray>& newData)
{
    if (!oldData || !newData)
        return std::nullopt;
    const QImage oldImage = QImage::fromData(*oldData);
    if (oldImage.isNull())
        return std::nullopt;
    const QImage newImage = QImage::fromData(*newData);
    if (newImage.isNull())
        return std::nullopt;
    return fromImages(oldImage, newImage);
}

std::optional<QImage> PixelDifference::fromImages(const QImage& oldInput, const QImage& newInput)
{
    if (oldInput.isNull() || newInput.isNull())
        return std::nullopt;
    const QImage oldImage = comparable(oldInput);
    const QImage newImage = comparable(newInput);
    const auto oldLayout = checkedLayout(oldImage);
    if (!oldLayout)
        return std::nullopt;
    const auto newLayout = checkedLayout(newImage);
    if (!newLayout)
        return std::nullopt;
    if (oldImage.size() != newImage.size())
        return std::nullopt;

    QImage out = newOutputImage(oldImage.size());
    if (out.isNull())
        return std::nullopt;

    // Bands of rows on up to eight threads; small images are not worth a thread.
    const int height = out.height();
    const qint64 pixels = qint64(out.width()) * height;
    const int threads = pixels < 256 * 1024
        ? 1
        : int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 8));
    uchar* bits = out.bits(); // detached once, before the threads write
    const qsizetype bytesPerLine = out.bytesPerLine();
    auto compare = [&](int first, int end) {
        compareRows(oldImage, *oldLayout, newImage, *newLayout, bits, bytesPerLine, first, end);
    };
    if (threads == 1) {
        compare(0, height);
    } else {
        krel::WorkerTasks bands;
        const int band = (height + threads - 1) / threads;
        for (int first = 0; first < height; first += band)
            bands.start([&compare, first, end = std::min(height, first + band)] { compare(first, end); });
        bands.waitForDone();
    }
    return out;
}

} // namespace krel
