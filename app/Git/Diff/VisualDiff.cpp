/*
 * Maps places in a rendered text back to indexes of the diff's lines, from a character range or
 * from one group of changes in a hunk. Both lookups walk the hunks' row lists and pass over rows
 * that carry no diff line.
 */
#include "Git/Diff/VisualDiff.h"

#include <algorithm>

namespace krel {

std::vector<qint64> VisualDiff::lineIndexes(const IndexRange& range) const
{
    std::vector<qint64> result;
    if (range.isEmpty())
        return result;
    for (const VisualChunk& chunk : visualChunks) {
        if (chunk.charRange.isEmpty() || !chunk.charRange.overlaps(range))
            continue;
        for (const VisualSubChunk& sub : chunk.visualSubChunks)
            for (const IndexRange& rows :
                 {sub.preContextLines, sub.deletedLines, sub.addedLines, sub.postContextLines})
                for (qint64 row = rows.start; row < rows.end; ++row) {
                    // Block ranges count rows within their hunk, so they index this hunk's
                    // visualLines, not the rows of the whole text.
                    const VisualLine& line = chunk.visualLines[size_t(row)];
                    if (line.nodeIndex && !line.charRange.isEmpty() && line.charRange.overlaps(range))
                        result.push_back(*line.nodeIndex);
                }
    }
    return result;
}

std::vector<qint64> VisualDiff::lineIndexes(size_t customHunk, const VisualChunk& chunk,
                                            const VisualDiff& sibling) const
{
    std::vector<qint64> result;
    auto collect = [&](const VisualChunk& side, bool skipKnown) {
        // The block under the pointer may exist on one side only; the other adds nothing then.
        if (customHunk >= side.customHunks.size())
            return;
        const IndexRange rows = side.customHunks[customHunk];
        for (qint64 row = rows.start; row < rows.end; ++row) {
            const auto& index = side.visualLines[size_t(row)].nodeIndex;
            // A context line stands on both sides with the same index; it is taken from this side
            // and skipped on the other, so the caller gets it once.
            if (index && (!skipKnown || std::find(result.begin(), result.end(), *index) == result.end()))
                result.push_back(*index);
        }
    };
    const size_t count = std::min(visualChunks.size(), sibling.visualChunks.size());
    for (size_t i = 0; i < count; ++i) {
        // The hunk is found by value among this rendering's own; its counterpart is then the one
        // at the same position in sibling.
        if (!(visualChunks[i] == chunk))
            continue;
        collect(visualChunks[i], false);
        collect(sibling.visualChunks[i], true);
    }
    return result;
}

} // namespace krel
