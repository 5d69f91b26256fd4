/*
 * Sorts a parsed diff by tests on its line list, the cheap ones first: line count before text,
 * flag and code unit total before the grapheme search. The SVG and pointer tests share one line
 * limit and one prefix check, so for an .svg file with a diff they give opposite answers.
 */
#include "Git/Diff/DiffInspection.h"

#include "Git/Patch/LfsPointer.h"

#include <QTextBoundaryFinder>

namespace krel {

namespace {

constexpr qint64 largeDiffCharacters = 1048576;
constexpr qsizetype maxPointerDiffLines = 6;

// Needs at least one line, as front() on an empty list is undefined; both callers test that first.
bool startsWithVersionLine(const Diff& diff) { return diff.lines.front().startsWith(LfsPointer::versionLine()); }

} // namespace

bool isSvgImageDiff(const ParsedDiffContent& content)
{
    const DiffPtr& diff = content.diff();
    if (!diff || !content.changedFile().path().endsWith(QLatin1String(".svg")))
        return false;
    if (diff->lines.isEmpty() || diff->lines.size() > maxPointerDiffLines)
        return true;
    return !startsWithVersionLine(*diff);
}

bool isLfsPointerDiff(const Diff& diff)
{
    return !diff.lines.isEmpty() && diff.lines.size() <= maxPointerDiffLines && startsWithVersionLine(diff);
}

bool isDiffTooLarge(const Diff& diff)
{
    if (diff.isMinified)
        return true;
    // A line has no more user-perceived characters than UTF-16 units: count only when needed.
    qint64 units = 0;
    for (const QString& line : diff.lines)
        units += line.size();
    if (units <= largeDiffCharacters)
        return false;
    qint64 characters = 0;
    for (const QString& line : diff.lines) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
        // For "ab" the finder stops at 1 and 2, then gives -1: two characters.
        while (finder.toNextBoundary() != -1)
            if (++characters > largeDiffCharacters)
                return true;
    }
    return false;
}

} // namespace krel
