/*
 * Decodes a picture in the background and, if that outlasts a timer, starts a second, reduced
 * decoding of the same bytes. Each start or stop raises the generation, and a result is signalled
 * only if the generation it was started under still holds. The bytes are kept just while a run is
 * active, for the timer's use.
 */
#include "Diff/Image/ImageDecoding.h"

#include "Diff/Image/OffInterface.h"

#include <QBuffer>
#include <QImageReader>


ImageDecoding::ImageDecoding(QObject* parent)
    : QObject(parent)
{
    firstFrameTimer_.setSingleShot(true);
    connect(&firstFrameTimer_, &QTimer::timeout, this, &ImageDecoding::startFirstFrame);
}

void ImageDecoding::start(const QByteArray& data)
{
    stop();
    data_ = data;
    running_ = true;
    const quint64 generation = generation_;
    runOffInterface(this, [data] { return decode(data); }, [this, generation](const QImage& image) {
        if (generation != generation_)
            return;
        // Halts the timer and outdates a reduced decoding still under way, so that no first frame
        // follows the whole picture. Done before the signal, so that a slot may start a new run.
        stop();
        emit decoded(image);
    });
    firstFrameTimer_.start(firstFrameDelay_);
}

void ImageDecoding::stop()
{
    ++generation_;
    running_ = false;
    firstFrameTimer_.stop();
    data_.clear();
}

void ImageDecoding::startFirstFrame()
{
    const quint64 generation = generation_;
    runOffInterface(this, [data = data_] { return decodeSmall(data, firstFrameExtent); },
             [this, generation](const QImage& frame) {
                 if (generation == generation_ && !frame.isNull())
                     emit firstFrame(frame);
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

QImage ImageDecoding::decodeSmall(const QByteArray& data, int extent)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Only ever shrinks: 2000 x 1000 is read as 512 x 256, while a picture already within the
    // extent keeps its size.
    if (size.isValid() && (size.width() > extent || size.height() > extent) &&
        reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(size.scaled(extent, extent, Qt::KeepAspectRatio));
    QImage image = reader.read();
    // Formats without scaled reading arrive in full and are reduced here.
    if (!image.isNull() && (image.width() > extent || image.height() > extent))
        image = image.scaled(extent, extent, Qt::KeepAspectRatio, Qt::FastTransformation);
    return image;
}
