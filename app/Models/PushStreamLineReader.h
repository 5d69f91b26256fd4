#pragma once

#include "Models/ChunkLineReader.h"

namespace krel {

// Lines ended by CR or LF, without their terminator.
class PushStreamLineReader : public ChunkLineReader {
public:
    explicit PushStreamLineReader(int fd, qsizetype chunkSize = 16)
        : ChunkLineReader(fd, chunkSize, Delimiters::carriageReturnOrLineFeed, false)
    {
    }
};

} // namespace krel
