// The image diff of two 4000×3000 pictures: the pixel difference of the decoded pictures (the
// pane's own work), the whole of it from PNG bytes, and how long the pane's side waits for its
// first frame and for the decoded picture. git cannot compare pictures; `git hash-object` reading
// both files is timed beside them for scale.

#include "BenchApplication.h"
#include "Diff/Image/Decoding/ImageDecoding.h"
#include "Diff/Image/Decoding/PixelDifference.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <optional>
#include <thread>

using namespace krel;

namespace {

constexpr QSize benchImageSize(4000, 3000);

// A photo-like picture: smooth gradients with a little noise, so PNG cannot shrink it to nothing.
const QImage& benchPicture(bool changed)
{
    static const auto make = [](bool withChanges) {
        QImage image(benchImageSize, QImage::Format_ARGB32);
        quint32 noise = 12345;
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                noise = noise * 1103515245 + 12345;
                line[x] = qRgb(x * 255 / 4000, y * 255 / 3000, ((x + y) / 16 + (noise >> 28)) % 256);
            }
        }
        if (withChanges)
            for (int y = 1000; y < 1400; ++y)
                for (int x = 2000; x < 2600; ++x)
                    image.setPixel(x, y, qRgb(255, 255, 255));
        return image;
    };
    static const QImage before = make(false), after = make(true);
    return changed ? after : before;
}

QByteArray benchEncoded(bool changed, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    benchPicture(changed).save(&buffer, format);
    return bytes;
}

const QByteArray& benchPng(bool changed)
{
    static const QByteArray before = benchEncoded(false, "PNG"), after = benchEncoded(true, "PNG");
    return changed ? after : before;
}

void BM_PixelDifferenceOfDecodedPictures(benchmark::State& state)
{
    benchApplication();
    const QImage& before = benchPicture(false);
    const QImage& after = benchPicture(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelDifference::fromImages(before, after));
    state.counters["threads"] = double(std::min(8u, std::thread::hardware_concurrency()));
}
BENCHMARK(BM_PixelDifferenceOfDecodedPictures)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PixelDifferenceFromPngBytes(benchmark::State& state)
{
    benchApplication();
    const QByteArray& before = benchPng(false);
    const QByteArray& after = benchPng(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelDifference::fromData(before, after));
}
BENCHMARK(BM_PixelDifferenceFromPngBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Milliseconds from the start of decoding to the first frame and to the whole picture.
void decodeTimes(benchmark::State& state, const QByteArray& bytes)
{
    double firstFrameTotal = 0, decodedTotal = 0;
    int frames = 0;
    for (auto _ : state) {
        ImageDecoding decoding;
        QEventLoop loop;
        QElapsedTimer clock;
        std::optional<qint64> firstFrameAt;
        QObject::connect(&decoding, &ImageDecoding::firstFrame, [&] { firstFrameAt = clock.elapsed(); });
        QObject::connect(&decoding, &ImageDecoding::decoded, [&] {
            state.SetIterationTime(clock.elapsed() / 1000.0);
            decodedTotal += double(clock.elapsed());
            loop.quit();
        });
        clock.start();
        decoding.start(bytes);
        loop.exec();
        if (firstFrameAt) {
            firstFrameTotal += double(*firstFrameAt);
            ++frames;
        }
    }
    state.counters["decodedMs"] = decodedTotal / double(state.iterations());
    state.counters["firstFrameMs"] = frames ? firstFrameTotal / frames : -1;
}

void BM_FirstFrameOfPng(benchmark::State& state)
{
    benchApplication();
    decodeTimes(state, benchPng(true));
}
BENCHMARK(BM_FirstFrameOfPng)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_FirstFrameOfJpeg(benchmark::State& state)
{
    benchApplication();
    static const QByteArray jpeg = benchEncoded(true, "JPG");
    decodeTimes(state, jpeg);
}
BENCHMARK(BM_FirstFrameOfJpeg)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// For scale: git reading and hashing the same two PNG files.
void BM_GitHashObjectOfBothPngs(benchmark::State& state)
{
    benchApplication();
    QTemporaryDir dir;
    QStringList files;
    for (bool changed : {false, true}) {
        QFile file(dir.filePath(changed ? "after.png" : "before.png"));
        file.open(QIODevice::WriteOnly);
        file.write(benchPng(changed));
        files << file.fileName();
    }
    for (auto _ : state) {
        QProcess git;
        git.start(QStringLiteral("git"), QStringList{"hash-object", "--"} + files);
        git.waitForFinished(-1);
        benchmark::DoNotOptimize(git.readAllStandardOutput());
    }
}
BENCHMARK(BM_GitHashObjectOfBothPngs)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
