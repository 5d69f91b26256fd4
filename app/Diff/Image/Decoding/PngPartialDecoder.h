#pragma once

#include <QByteArray>
#include <QImage>

#include <functional>

namespace krel {

// Decodes a PNG row by row and stops when asked: the rows read so far, sampled down to at most
// `extent` pixels on the long side, the rest transparent. A PNG cannot be decoded at a lower
// resolution, so this is what a first frame of a large one can show.
class PngPartialDecoder {
public:
    static bool isPng(const QByteArray& data);
    // `shouldStop` is asked after each row. Null for bytes that are no PNG, for interlaced PNGs
    // (their rows come in passes) and when no row was read.
    static QImage decodeUntil(const QByteArray& data, int extent, const std::function<bool()>& shouldStop);
};

} // namespace krel
