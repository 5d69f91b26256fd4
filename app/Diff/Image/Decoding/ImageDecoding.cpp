/*
 * Turns image bytes into a picture away from the interface, with an early small frame for pictures
 * of a million pixels or more. Starting launches the whole decoding and, when the header declares
 * a large enough size, a second task that races it for the small frame. The two share an atomic
 * flag that ends the row-by-row work early, while a generation counter, compared before each
 * signal, drops the answers of a replaced or stopped run.
 */
#include "Diff/Image/Decoding/ImageDecoding.h"

#include "Diff/Image/Decoding/PngPartialDecoder.h"
#include "Jobs/OffInterface.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QTimer>

namespace krel {

ImageDecoding::ImageDecoding(QObject* parent)
    : QObject(parent)
{
}

ImageDecoding::~ImageDecoding() { stop(); }

void ImageDecoding::start(const QByteArray& data)
{
    stop();
    running_ = true;
    // A fresh flag for each run: the tasks hold their own shared pointers to it, so stopping this
    // run cannot end the next one's work.
    finished_ = std::make_shared<std::atomic<bool>>(false);
    const quint64 generation = generation_;
    krel::runOffInterface(
        this,
        [data, finished = finished_] {
            QImage image = decode(data);
            *finished = true;
            return image;
        },
        [this, generation](const QImage& image) {
            if (generation != generation_)
                return;
            // Ahead of the signal, so that a slot may call start() without its new run being
            // stopped here, and so that a first frame still waiting on its timer finds a newer
            // generation.
            stop();
            emit decoded(image);
        });
    const QSize size = headerSize(data);
    if (size.isValid() && qint64(size.width()) * size.height() >= firstFramePixels)
        startFirstFrame(data, finished_);
}

void ImageDecoding::stop()
{
    ++generation_;
    running_ = false;
    if (finished_)
        *finished_ = true;
    finished_.reset();
}

void ImageDecoding::startFirstFrame(const QByteArray& data, const std::shared_ptr<std::atomic<bool>>& finished)
{
    const quint64 generation = generation_;
    const auto delay = firstFrameDelay_;
    QElapsedTimer clock;
    clock.start();
    krel::runOffInterface(
        this,
        [data, finished, delay, clock] {
            return decodeFirstFrame(data, [&] { return *finished || clock.elapsed() >= delay.count(); });
        },
        [this, generation, delay, clock](const QImage& frame) {
            if (frame.isNull())
                return;
            // Shown only when the whole picture takes longer than the delay.
            const qint64 remaining = std::max<qint64>(0, delay.count() - clock.elapsed());
            // A frame ready after 30 ms of a 100 ms delay waits 70 more. The generation is
            // compared when the timer fires, since the whole picture may arrive meanwhile.
            QTimer::singleShot(remaining, this, [this, generation, frame] {
                if (generation == generation_)
                    emit firstFrame(frame);
            });
        });
}

QSize ImageDecoding::headerSize(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.size();
}

QImage ImageDecoding::decode(const QByteArray& data) { return QImage::fromData(data); }

QImage ImageDecoding::decodeFirstFrame(const QByteArray& data, const std::function<bool()>& stop)
{
    QImage image;
    if (PngPartialDecoder::isPng(data)) {
        image = PngPartialDecoder::decodeUntil(data, firstFrameExtent, stop);
    } else {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (size.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(size.scaled(firstFrameExtent, firstFrameExtent, Qt::KeepAspectRatio));
        image = reader.read();
    }
    // Formats that cannot be read at a reduced size come out whole above and are shrunk here.
    if (!image.isNull() && (image.width() > firstFrameExtent || image.height() > firstFrameExtent))
        image = image.scaled(firstFrameExtent, firstFrameExtent, Qt::KeepAspectRatio, Qt::FastTransformation);
    return image;
}

} // namespace krel
