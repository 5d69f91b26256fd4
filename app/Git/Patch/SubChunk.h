#pragma once

#include <QtGlobal>

namespace krel {

// Half-open range [start, end) of indices into the lines of a diff (or of any other sequence).
struct LineRange {
    qint64 start = 0;
    qint64 end = 0;

    qint64 size() const { return end - start; }
    bool isEmpty() const { return end == start; }
    bool overlaps(const LineRange& other) const { return start < other.end && other.start < end; }
    friend bool operator==(const LineRange&, const LineRange&) = default;
};

// One change block of a hunk: context before it (only in a hunk's first block), its deleted and
// added lines, and the context after it. Holds ranges, never copies of the lines.
struct SubChunk {
    // Which group's last line ends its file without a newline.
    struct NoNewLineAtEndOfFile {
        enum Member : int { deleted = 1, added = 2, postContext = 4 };
        int rawValue = 0;

        bool contains(Member member) const { return (rawValue & member) != 0; }
        void insert(Member member) { rawValue |= member; }
        friend bool operator==(const NoNewLineAtEndOfFile&, const NoNewLineAtEndOfFile&) = default;
    };

    LineRange preContext;
    LineRange deleted;
    LineRange added;
    LineRange postContext;
    NoNewLineAtEndOfFile noNewLineAtEndOfFile;

    friend bool operator==(const SubChunk&, const SubChunk&) = default;
};

} // namespace krel
