#pragma once

#include "Git/Patch/SubChunk.h"

#include <QString>

#include <optional>
#include <vector>

namespace krel {

// One hunk: the numbers of its "@@ -a,b +c,d @@" header, git's section text after it, and its
// change blocks.
struct Chunk {
    qint64 fromStart = 0;
    qint64 fromLength = 1;
    qint64 toStart = 0;
    qint64 toLength = 1;
    std::optional<QString> contextString;
    std::vector<SubChunk> subChunks;
};

} // namespace krel
