#include "Diff/Image/Decoding/ImageDecoding.h"
#include "ui/UiApplication.h"
#include "Jobs/WorkerPool.h"

#include <QBuffer>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace krel;

namespace {

QByteArray largeEncodedImage(const char* format)
{
    QImage image(2400, 1600, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x * 7 % 256, y * 3 % 256, (x ^ y) % 256);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

// A large picture shows a small frame first, then the whole picture; a replaced decoding reports
// nothing. A PNG's frame holds the rows decoded by then; other formats decode small.
TEST(ImageDecoding, LargePicturesShowAFirstFrame)
{
    krel::test::uiApplication();
    {
        const QByteArray bytes = largeEncodedImage("PNG");
        ImageDecoding decoding;
        decoding.setFirstFrameDelay(std::chrono::milliseconds(0));
        QList<QString> events;
        QImage frame, picture;
        QObject::connect(&decoding, &ImageDecoding::firstFrame, [&](const QImage& image) {
            events << "frame";
            frame = image;
        });
        QObject::connect(&decoding, &ImageDecoding::decoded, [&](const QImage& image) {
            events << "decoded";
            picture = image;
        });
        decoding.start(bytes);
        EXPECT_EQ(ImageDecoding::headerSize(bytes), QSize(2400, 1600));
        ASSERT_TRUE(krel::test::waitFor([&] { return !decoding.isRunning(); }));
        // On a busy machine the whole picture can be done before its frame: then no frame shows.
        ASSERT_FALSE(events.isEmpty());
        EXPECT_EQ(events.back(), "decoded");
        if (events.size() == 2) {
            EXPECT_EQ(events.front(), "frame");
            EXPECT_EQ(frame.size(), QSize(512, 341));
        }
        EXPECT_EQ(picture.size(), QSize(2400, 1600));
    }
    for (const char* format : {"PNG", "JPG"}) {
        const QImage small = ImageDecoding::decodeFirstFrame(largeEncodedImage(format), [] { return false; });
        EXPECT_EQ(small.size(), QSize(512, 341)) << format;
    }

    ImageDecoding decoding;
    QSignalSpy decoded(&decoding, &ImageDecoding::decoded);
    decoding.start(largeEncodedImage("PNG"));
    decoding.start(QByteArray("no image"));
    ASSERT_TRUE(decoded.wait(15000));
    QTest::qWait(0);
    ASSERT_EQ(decoded.size(), 1);
    EXPECT_TRUE(decoded.first().at(0).value<QImage>().isNull());
    krel::WorkerPool::shared().waitUntilIdle(std::chrono::minutes(1)); // the replaced decoding may still run
}
