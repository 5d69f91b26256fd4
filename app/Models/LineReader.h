#pragma once

#include "Models/ChunkLineReader.h"

namespace krel {

// Lines ended by CR or LF, each with its terminator: live output of network runs.
class LineReader : public ChunkLineReader {
public:
    explicit LineReader(int fd, qsizetype chunkSize = 16)
        : ChunkLineReader(fd, chunkSize, Delimiters::carriageReturnOrLineFeed, true)
    {
    }
};

} // namespace krel
