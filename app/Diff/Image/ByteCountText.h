#pragma once

#include <QString>

namespace krel {

// Byte counts as the size labels of binary files write them.
class ByteCountText {
public:
    // Bytes up to 1023, then binary kilobytes, megabytes, … ("1,023 bytes", "1 KB", "1.5 MB").
    static QString adaptive(qint64 bytes);
    // In the unit `unitOf` is written in, so that two sizes side by side read alike; in bytes
    // where that unit would round them to nothing.
    static QString adaptive(qint64 bytes, qint64 unitOf);
    // Always in bytes, digits grouped ("500,000 bytes").
    static QString exact(qint64 bytes);
};

} // namespace krel
