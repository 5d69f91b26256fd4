#include "Git/Patch/Patch.h"

namespace krel {

qint64 Patch::changedLinesCount() const
{
    qint64 count = 0;
    for (const auto& diff : diffs)
        for (const auto& chunk : diff->chunks)
            for (const auto& subChunk : chunk.subChunks)
                count += subChunk.deleted.size() + subChunk.added.size();
    return count;
}

} // namespace krel
