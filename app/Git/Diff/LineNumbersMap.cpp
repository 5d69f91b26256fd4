#include "Git/Diff/LineNumbersMap.h"

#include <algorithm>

namespace krel {

namespace {

int digits(qint64 number)
{
    int count = 1;
    for (; number >= 10; number /= 10)
        ++count;
    return count;
}

} // namespace

void LineNumbersMap::update(const VisualDiff* visualDiff)
{
    visualLines_.clear();
    if (!visualDiff)
        return;
    visualLines_.resize(size_t(visualDiff->lineCount));
    for (const VisualChunk& chunk : visualDiff->visualChunks) {
        qint64 src = chunk.node->fromStart;
        qint64 dst = chunk.node->toStart;
        // A hunk of no new lines is placed after the line its start names.
        const qint64 lastDst = std::max<qint64>(1, chunk.node->toLength ? dst + chunk.node->toLength - 1 : dst);
        const auto number = [&](const IndexRange& rows, bool old, bool new_) {
            for (qint64 k = rows.start; k < rows.end; ++k) {
                SourceLineNumbers& entry = visualLines_[size_t(chunk.visualLines[size_t(k)].lineNumber)];
                if (old)
                    entry.src = src++;
                // A deleted line stands where the new file goes on after it.
                entry.newFileLine = std::clamp<qint64>(dst, 1, lastDst);
                if (new_)
                    entry.dst = dst++;
            }
        };
        for (const VisualSubChunk& sub : chunk.visualSubChunks) {
            number(sub.preContextLines, true, true);
            // One side of a side-by-side view leaves the other side's lines out; they are counted all the same.
            const qint64 srcAfter = src + sub.node->deleted.size();
            const qint64 dstAfter = dst + sub.node->added.size();
            number(sub.deletedLines, true, false);
            number(sub.addedLines, false, true);
            src = srcAfter;
            dst = dstAfter;
            number(sub.postContextLines, true, true);
        }
    }
}

int LineNumbersMap::maxDigits() const
{
    auto last = [this](auto member) -> qint64 {
        const auto found = std::find_if(visualLines_.rbegin(), visualLines_.rend(), [&](const SourceLineNumbers& n) {
            return (n.*member).value_or(0) > 0;
        });
        return found == visualLines_.rend() ? 0 : *((*found).*member);
    };
    const qint64 src = last(&SourceLineNumbers::src);
    const qint64 dst = last(&SourceLineNumbers::dst);
    if (src <= 0 && dst <= 0)
        return 0;
    return std::max(src > 0 ? digits(src) : 0, dst > 0 ? digits(dst) : 0);
}

std::optional<qint64> LineNumbersMap::newFileLine(int row) const
{
    if (row < 0 || size_t(row) >= visualLines_.size())
        return std::nullopt;
    return visualLines_[size_t(row)].newFileLine;
}

std::optional<LineNumbersMap::FileLines> LineNumbersMap::fileLines(int firstRow, int lastRow) const
{
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, int(visualLines_.size()) - 1);
    auto range = [&](auto member, FileLines::Side side) -> std::optional<FileLines> {
        std::optional<FileLines> lines;
        for (int row = firstRow; row <= lastRow; ++row) {
            if (const auto& line = visualLines_[size_t(row)].*member) {
                if (!lines)
                    lines = FileLines{side, *line, *line};
                lines->last = *line;
            }
        }
        return lines;
    };
    // A line of the old file names other code in the new one: the two are never mixed.
    if (const auto lines = range(&SourceLineNumbers::dst, FileLines::Side::new_))
        return lines;
    return range(&SourceLineNumbers::src, FileLines::Side::old);
}

} // namespace krel
