/*
 * Counts the changed lines of a parsed patch and reduces the patch to the change of one file. When
 * the first two diffs remove and create a text file at the same path, they are joined on a copy of
 * the first, so the patch's own diffs stay as they were; otherwise the first diff is handed out
 * itself.
 */
#include "Git/Patch/Patch.h"

namespace krel {

namespace {

bool isTypeChange(const Diff& removal, const Diff& creation)
{
    return removal.oldFilepath && !removal.newFilepath && !creation.oldFilepath && creation.newFilepath &&
           *removal.oldFilepath == *creation.newFilepath && removal.type == Diff::FileType::text &&
           creation.type == Diff::FileType::text;
}

void shift(LineRange& range, qint64 by)
{
    range.start += by;
    range.end += by;
}

} // namespace

qint64 Patch::changedLinesCount() const
{
    qint64 count = 0;
    for (const auto& diff : diffs)
        for (const auto& chunk : diff->chunks)
            for (const auto& subChunk : chunk.subChunks)
                count += subChunk.deleted.size() + subChunk.added.size();
    return count;
}

DiffPtr Patch::fileDiff() const
{
    if (diffs.size() < 2 || !isTypeChange(*diffs[0], *diffs[1]))
        return diffs.empty() ? nullptr : diffs.front();
    const Diff& creation = *diffs[1];
    auto joined = std::make_shared<Diff>(*diffs[0]);
    joined->newFilepath = creation.newFilepath;
    joined->newFileMode = creation.newFileMode;
    joined->dstObject = creation.dstObject;
    // Taken before the append, because ranges index the joined list: after 3 removed lines, an
    // added range of 0 to 2 becomes 3 to 5.
    const qint64 firstAdded = joined->lines.size();
    joined->lines += creation.lines;
    for (Chunk chunk : creation.chunks) {
        for (SubChunk& subChunk : chunk.subChunks)
            for (LineRange* range : {&subChunk.preContext, &subChunk.deleted, &subChunk.added, &subChunk.postContext})
                shift(*range, firstAdded);
        joined->chunks.push_back(std::move(chunk));
    }
    joined->isMinified = joined->isMinified || creation.isMinified;
    return joined;
}

} // namespace krel
