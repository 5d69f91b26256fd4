#pragma once

#include "Git/Diff/VisualDiff.h"

#include <optional>
#include <vector>

namespace krel {

// The old and the new file's line number of every row of a rendered diff, for the rulers.
class LineNumbersMap {
public:
    struct SourceLineNumbers {
        std::optional<qint64> src;
        std::optional<qint64> dst;
        // The new file's line a row shows or, for a deleted row, the one it would open at.
        std::optional<qint64> newFileLine;
    };

    // Empties the map without a rendering.
    void update(const VisualDiff* visualDiff);
    // Decimal digits of the largest numbers shown; 0 when there are none.
    int maxDigits() const;
    // The line of the new file a row stands at, the nearest one to a deleted row; nothing for
    // headers, alignment and no-newline rows.
    std::optional<qint64> newFileLine(int row) const;

    // Lines of one of the two files a diff compares.
    struct FileLines {
        enum class Side { old, new_ };
        Side side = Side::new_;
        qint64 first = 0;
        qint64 last = 0;
        friend bool operator==(const FileLines&, const FileLines&) = default;
    };
    // The lines rows first…last show, all of one file: the new file's where any row shows one of
    // its lines, else the old file's; nothing when the rows show no file line.
    std::optional<FileLines> fileLines(int firstRow, int lastRow) const;

    const std::vector<SourceLineNumbers>& visualLines() const { return visualLines_; }

private:
    std::vector<SourceLineNumbers> visualLines_;
};

} // namespace krel
