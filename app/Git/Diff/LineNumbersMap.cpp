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
    using Type = VisualLine::LineType;
    for (const VisualChunk& chunk : visualDiff->visualChunks) {
        qint64 src = chunk.node->fromStart;
        qint64 dst = chunk.node->toStart;
        for (const VisualLine& line : chunk.visualLines) {
            SourceLineNumbers& entry = visualLines_[size_t(line.lineNumber)];
            if (line.type == Type::context || line.type == Type::deleted)
                entry.src = src++;
            if (line.type == Type::context || line.type == Type::added)
                entry.dst = dst++;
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

std::optional<qint64> LineNumbersMap::fileLine(int row) const
{
    if (row < 0 || size_t(row) >= visualLines_.size())
        return std::nullopt;
    const SourceLineNumbers& numbers = visualLines_[size_t(row)];
    return numbers.dst ? numbers.dst : numbers.src;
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
