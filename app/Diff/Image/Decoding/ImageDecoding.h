#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace krel {

// Decodes image bytes on a worker thread, so that a large picture never stalls the interface.
// When the whole picture is not ready within the first-frame delay, a low-resolution frame is
// delivered first: the picture decoded small where the format allows it, else (PNG) the rows
// decoded by then. Signals arrive on the owner's thread; those of a replaced decoding never do.
class ImageDecoding : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultFirstFrameDelay{100};
    // The long side of a first frame.
    static constexpr int firstFrameExtent = 512;
    // Smaller pictures decode fast enough without one.
    static constexpr qint64 firstFramePixels = 1000 * 1000;

    explicit ImageDecoding(QObject* parent = nullptr);
    ~ImageDecoding() override;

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
    // A frame of at most `firstFrameExtent` pixels on its long side; `stop` ends a row-by-row
    // decoding early.
    static QImage decodeFirstFrame(const QByteArray& data, const std::function<bool()>& stop);

signals:
    void firstFrame(const QImage& frame);
    void decoded(const QImage& image);

private:
    void startFirstFrame(const QByteArray& data, const std::shared_ptr<std::atomic<bool>>& finished);

    std::chrono::milliseconds firstFrameDelay_ = defaultFirstFrameDelay;
    std::shared_ptr<std::atomic<bool>> finished_;
    quint64 generation_ = 0;
    bool running_ = false;
};

} // namespace krel
