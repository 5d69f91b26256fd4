/*
 * Checks the pixel difference of two images, and the wording of byte counts. The difference tests
 * build small gradient images, change known pixels, and pass both sides as encoded bytes or as
 * rasters. A helper turns the resulting mask into a set of coordinates, so a test compares exactly
 * which pixels are marked. Inputs that can't be compared must give no result, and only an
 * unsupported pixel size may log a warning.
 */
#include "Diff/Image/ByteCountText.h"
#include "Diff/Image/Decoding/PixelDifference.h"
#include "support/LogCapture.h"
#include "ui/PngBytes.h"
#include "ui/UiApplication.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace krel;
using krel::test::pngBytes;

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Neighbouring pixels differ, so a misread row or offset shows up as false marks: (3, 1) is 60,
// 30, 40. Alpha stays 255, which keeps the colours exact in premultiplied formats too.
QImage gradientImage(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 20 % 256, y * 30 % 256, (x + y) * 10 % 256, 255));
    return image;
}

// The pixels the difference marks; fails on any byte that is neither transparent nor magenta.
PixelSet markedPixels(const QImage& diff)
{
    PixelSet marked;
    for (int y = 0; y < diff.height(); ++y) {
        const uchar* row = diff.constScanLine(y);
        for (int x = 0; x < diff.width(); ++x) {
            // Four bytes per pixel in the order red, green, blue, alpha; this holds only for
            // RGBA8888, which the threshold test checks separately.
            const uchar* p = row + x * 4;
            if (p[0] == 255 && p[1] == 0 && p[2] == 255 && p[3] == 255)
                marked.insert({x, y});
            else
                EXPECT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0) << "pixel " << x << "," << y;
        }
    }
    return marked;
}

// Three changed pixels: one by exactly the threshold (unmarked), one by one more in alpha or
// blue, one by a lot.
std::pair<QImage, QImage> threeChangedPixels(int width, int height, QImage::Format format)
{
    const QImage before = gradientImage(width, height, format);
    QImage after = before.copy();
    QColor c = after.pixelColor(1, 0);
    // Steps down where there is room and up otherwise, so the channel can't leave 0 to 255. Here
    // red goes from 20 to 16, a change of 4 that must stay unmarked.
    c.setRed(c.red() >= 4 ? c.red() - 4 : c.red() + 4);
    after.setPixelColor(1, 0, c);
    c = after.pixelColor(width - 1, 1);
    if (after.hasAlphaChannel())
        c.setAlpha(250);
    else
        c.setBlue(c.blue() >= 5 ? c.blue() - 5 : c.blue() + 5);
    after.setPixelColor(width - 1, 1, c);
    // Here c still holds the colour of (width - 1, 1): at width 7 its red is 120, so this pixel
    // turns from 40, 90, 50 into 135, 0, 0. The width must be at least 3, and at width 3 the
    // height must exceed 2, or this would overwrite the pixel changed just before.
    after.setPixelColor(2, height - 1, QColor(255 - c.red(), 0, 0));
    return {before, after};
}

} // namespace

// Rows of 3-byte pixels are padded to whole words; the difference must address them by their
// real length, from decoded files and from images handed over directly.
TEST(PixelDifference, MarksPixelsBeyondTheThreshold)
{
    krel::test::uiApplication();
    struct Case {
        const char* name;
        QImage::Format format;
        int width;
        bool throughPng;
    };
    for (const Case& c : {Case{"32-bit PNG", QImage::Format_ARGB32, 7, true},
                          Case{"24-bit PNG, width 5", QImage::Format_RGB888, 5, true},
                          Case{"24-bit raster, width 5", QImage::Format_RGB888, 5, false},
                          Case{"24-bit raster, width 6", QImage::Format_BGR888, 6, false},
                          Case{"premultiplied", QImage::Format_ARGB32_Premultiplied, 3, false}}) {
        SCOPED_TRACE(c.name);
        const auto [before, after] = threeChangedPixels(c.width, 4, c.format);
        // QImage aligns rows to 4 bytes: width 5 needs 15 bytes and takes 16, width 6 needs 18 and
        // takes 20. Without padding these cases would prove nothing about row addressing.
        if (!c.throughPng && before.depth() == 24) {
            ASSERT_GT(before.bytesPerLine(), c.width * 3); // the rows are padded
        }
        const auto diff = c.throughPng ? PixelDifference::fromData(pngBytes(before), pngBytes(after))
                                       : PixelDifference::fromImages(before, after);
        ASSERT_TRUE(diff);
        EXPECT_EQ(diff->size(), QSize(c.width, 4));
        EXPECT_EQ(diff->format(), QImage::Format_RGBA8888);
        EXPECT_EQ(diff->bytesPerLine(), c.width * 4);
        EXPECT_EQ(markedPixels(*diff), (PixelSet{{c.width - 1, 1}, {2, 3}}));
    }
}

TEST(PixelDifference, IdenticalImagesGiveATransparentImage)
{
    krel::test::uiApplication();
    const QByteArray png = pngBytes(gradientImage(9, 5, QImage::Format_ARGB32));
    const auto diff = PixelDifference::fromData(png, png);
    ASSERT_TRUE(diff);
    EXPECT_EQ(diff->size(), QSize(9, 5));
    EXPECT_TRUE(markedPixels(*diff).empty());
}

// A side without alpha counts as opaque.
TEST(PixelDifference, ThreeAgainstFourBytesPerPixel)
{
    krel::test::uiApplication();
    const QImage rgb = gradientImage(5, 2, QImage::Format_RGB888);
    QImage rgba = rgb.convertToFormat(QImage::Format_ARGB32);
    QColor faded = rgba.pixelColor(3, 1);
    // Five below the opaque 255 of the other side, so just past the threshold; the colour channels
    // stay equal.
    faded.setAlpha(250);
    rgba.setPixelColor(3, 1, faded);
    const auto diff = PixelDifference::fromImages(rgb, rgba);
    ASSERT_TRUE(diff);
    EXPECT_EQ(markedPixels(*diff), (PixelSet{{3, 1}}));
}

// Large images are compared in bands on several threads into a buffer of their own; changes at
// the bands' edges count.
TEST(PixelDifference, BandsCoverEveryRow)
{
    krel::test::uiApplication();
    QImage before(1100, 1001, QImage::Format_RGB32);
    before.fill(QColor(10, 20, 30));
    QImage after = before.copy();
    PixelSet expected;
    // Includes the first and last rows; 1001 rows don't split evenly into 2, 4 or 8 bands, so a
    // dropped remainder would lose row 1000.
    for (int y : {0, 125, 126, 127, 500, 999, 1000}) {
        after.setPixelColor(y % 1100, y, Qt::white);
        expected.insert({y % 1100, y});
    }
    const auto diff = PixelDifference::fromImages(before, after);
    ASSERT_TRUE(diff);
    EXPECT_EQ(markedPixels(*diff), expected);
    // Changing a copy leaves the result alone.
    QImage copy = *diff;
    // Pixel (0, 0) was marked above, so the result must still show magenta there after the copy
    // detaches.
    copy.setPixelColor(0, 0, Qt::black);
    EXPECT_EQ(diff->pixelColor(0, 0), QColor(255, 0, 255));
}

TEST(PixelDifference, NoneForWhatCannotBeCompared)
{
    krel::test::uiApplication();
    const QByteArray png = pngBytes(gradientImage(4, 4, QImage::Format_ARGB32));
    {
        krel::test::LogCapture log(krel::LogLevel::Warning);
        EXPECT_FALSE(PixelDifference::fromData(std::nullopt, png));
        EXPECT_FALSE(PixelDifference::fromData(png, QByteArray("not an image")));
        EXPECT_FALSE(PixelDifference::fromData(png, pngBytes(gradientImage(4, 5, QImage::Format_ARGB32))));
        EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join('\n').toStdString();
    }
    struct Case {
        QImage::Format format;
        const char* warning;
    };
    for (const Case& c : {Case{QImage::Format_Grayscale8, "bytesPerPixel: 1"},
                          Case{QImage::Format_Grayscale16, "bytesPerPixel: 2"},
                          Case{QImage::Format_RGBA64, "bytesPerPixel: 8"}}) {
        krel::test::LogCapture log(krel::LogLevel::Warning);
        // The size matches the other side, so only the pixel format can be the reason for refusal.
        const QImage other = gradientImage(4, 4, QImage::Format_ARGB32).convertToFormat(c.format);
        EXPECT_FALSE(PixelDifference::fromData(png, pngBytes(other)));
        EXPECT_FALSE(PixelDifference::fromImages(other, gradientImage(4, 4, QImage::Format_ARGB32)));
        // One warning from each call; the unsupported image is the second argument in the first
        // call and the first in the other.
        EXPECT_EQ(log.messages(), QStringList(2, QString("Unknown image format. ") + c.warning));
    }
}

TEST(ByteCountText, BytesThenBinaryUnits)
{
    // Kilobytes are rounded to whole numbers, so 1536 (1.5 KB) reads 2 KB and 500000 (488.28 KB)
    // reads 488 KB, while megabytes keep a decimal. The LL suffix matters because 3 << 30
    // overflows a 32-bit int.
    const std::pair<qint64, const char*> cases[] = {
        {0, "Zero bytes"}, {1, "1 byte"}, {1023, "1,023 bytes"}, {1024, "1 KB"}, {1536, "2 KB"},
        {500000, "488 KB"}, {1572864, "1.5 MB"}, {3LL << 30, "3 GB"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ByteCountText::adaptive(bytes), text) << bytes;
    EXPECT_EQ(ByteCountText::exact(500000), "500,000 bytes");
}
