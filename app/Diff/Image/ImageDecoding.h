#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QTimer>

#include <chrono>

// Decodes image bytes on a worker thread, so that a large picture never stalls the interface.
// When the whole picture is not ready within `firstFrameDelay`, a quick low-resolution frame is
// delivered first. Signals arrive on the owner's thread; those of a replaced decoding never do.
class ImageDecoding : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultFirstFrameDelay{100};
    // The long side of a first frame.
    static constexpr int firstFrameExtent = 512;

    explicit ImageDecoding(QObject* parent = nullptr);

    // Replaces any decoding in progress.
    void start(const QByteArray& data);
    // Drops the results of the decoding in progress.
    void stop();
    bool isRunning() const { return running_; }
    void setFirstFrameDelay(std::chrono::milliseconds delay) { firstFrameDelay_ = delay; }

    // The pixel size the file's header declares; invalid when the bytes are no readable image.
    static QSize headerSize(const QByteArray& data);
    // The whole picture; null when the bytes are no image.
    static QImage decode(const QByteArray& data);
    // A picture of at most `extent` pixels on its long side, as cheaply as the format allows.
    static QImage decodeSmall(const QByteArray& data, int extent);

signals:
    void firstFrame(const QImage& frame);
    void decoded(const QImage& image);

private:
    void startFirstFrame();

    QTimer firstFrameTimer_;
    std::chrono::milliseconds firstFrameDelay_ = defaultFirstFrameDelay;
    QByteArray data_;
    quint64 generation_ = 0;
    bool running_ = false;
};
