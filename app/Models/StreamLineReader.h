#pragma once

#include "Models/ChunkLineReader.h"

namespace krel {

// Lines ended by LF, without it; a CR stays inside the line.
class StreamLineReader : public ChunkLineReader {
public:
    StreamLineReader(int fd, qsizetype chunkSize) : ChunkLineReader(fd, chunkSize, Delimiters::lineFeed, false) {}
};

} // namespace krel
