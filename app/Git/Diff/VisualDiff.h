#pragma once

#include "Git/Patch/Diff.h"

#include <optional>
#include <vector>

namespace krel {

// Half-open range of UTF-16 units of a rendered diff text, or of rows of a hunk.
using IndexRange = LineRange;

// Which text a rendering is: one side of the side-by-side view, or the unified text.
enum class DiffViewMode { sideBySideOld = 0, sideBySideNew = 1, split = 2 };

// One row of a rendered hunk.
struct VisualLine {
    enum class LineType : uint8_t { context, deleted, added, alignment, pragma };

    LineType type = LineType::context;
    IndexRange charRange;            // with the line feed
    qint64 lineNumber = 0;           // row of the rendered text
    std::optional<qint64> nodeIndex; // the diff line shown; none for alignment and no-newline rows
};

// Where one block of a hunk lies, in rows of its hunk; alignment and no-newline rows lie
// outside the four ranges.
struct VisualSubChunk {
    IndexRange charRange;
    IndexRange preContextLines;
    IndexRange deletedLines;
    IndexRange addedLines;
    IndexRange postContextLines;
    std::vector<qint64> pragmaLines; // the no-newline rows
    const SubChunk* node = nullptr;
};

// Where one hunk lies in the rendered text. Both sides of a side-by-side rendering point at
// the same hunk, which is how one side's hunk is found in the other.
struct VisualChunk {
    IndexRange charRange;                   // with the header line
    IndexRange innerCharRange;              // after the header line
    std::optional<IndexRange> headerCharRange; // none when the whole file is shown
    std::vector<VisualLine> visualLines;
    std::vector<IndexRange> customHunks;    // groups of nearby changes, in rows
    std::vector<VisualSubChunk> visualSubChunks;
    const Chunk* node = nullptr;

    // Sub-chunks aside: they follow from the rest.
    friend bool operator==(const VisualChunk& a, const VisualChunk& b)
    {
        return a.charRange == b.charRange && a.innerCharRange == b.innerCharRange
            && a.headerCharRange == b.headerCharRange && a.customHunks == b.customHunks
            && a.visualLines.size() == b.visualLines.size() && a.node == b.node;
    }
};

// The index of a rendered diff text: where every hunk, block and line of the diff lies in it.
struct VisualDiff {
    // Where the shown diff comes from; positions are remembered per place.
    enum class Location { revision = 0, staged = 1, unstaged = 2 };

    IndexRange charRange;
    IndexRange headerCharRange; // the mode-change line; empty when there is none
    qint64 lineCount = 0;
    std::vector<VisualChunk> visualChunks;
    DiffPtr node;
    Location location = Location::revision;

    // The diff lines of the rows the character range touches, context included.
    std::vector<qint64> lineIndexes(const IndexRange& range) const;
    // The diff lines of one group of changes on this side and on the other side's rendering.
    std::vector<qint64> lineIndexes(size_t customHunk, const VisualChunk& chunk, const VisualDiff& sibling) const;
};

} // namespace krel
