/*
 * Extracts the old and new pointer of a changed Git LFS file in two ways. parseLfsPointers matches
 * regular expressions against raw diff text and needs both sides; fromDiff picks lines by index
 * from the first change block of a parsed diff and can return one side alone. In either case a
 * shape that does not fit gives nothing.
 */
#include "Git/Patch/LfsPointerDiff.h"

#include "platform/Log.h"

#include <QRegularExpression>

namespace krel {

namespace {

// A pointer file is a few short lines; its diff is never long.
constexpr qsizetype maxDiffLength = 3072;

// One match spans an oid line and the size line right after it. Groups 2 and 4 hold id and size,
// as pointer() expects; combinedPattern keeps the same numbering.
const QRegularExpression& twoWayPattern()
{
    static const QRegularExpression pattern(QStringLiteral("([-+])oid sha256:(\\b[0-9a-f]{64})\\n([-+])size (\\d*)"));
    return pattern;
}

const QRegularExpression& combinedPattern()
{
    // A combined diff has one marker column for each parent, hence the two-character markers.
    static const QRegularExpression pattern(
        QStringLiteral("( -|- )oid sha256:(\\b[0-9a-f]{64})\\n( -|- )size (\\d*)"));
    return pattern;
}

// Both sides changed the id and share the size line.
const QRegularExpression& combinedSameSizePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("- oid sha256:(\\b[0-9a-f]{64})\\n -oid sha256:(\\b[0-9a-f]{64})\n--size (\\d*)"));
    return pattern;
}

std::vector<QRegularExpressionMatch> matches(const QRegularExpression& pattern, const QString& text)
{
    std::vector<QRegularExpressionMatch> result;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        result.push_back(it.next());
    return result;
}

std::optional<qint64> size(const QString& digits)
{
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<LfsPointer> pointer(const QRegularExpressionMatch& match)
{
    if (match.lastCapturedIndex() != 4)
        return std::nullopt;
    // The size group may match no digits at all; the conversion then fails and the match is turned
    // down, as it is for a number beyond qint64.
    const auto bytes = size(match.captured(4));
    return bytes ? std::optional(LfsPointer{match.captured(2), *bytes}) : std::nullopt;
}

std::optional<std::pair<LfsPointer, LfsPointer>> pair(const std::vector<QRegularExpressionMatch>& found, bool reversed)
{
    // Two matches mean one for each side. An added or deleted file yields a single match and
    // therefore no pair.
    if (found.size() != 2)
        return std::nullopt;
    const auto first = pointer(found[0]), second = pointer(found[1]);
    if (!first || !second)
        return std::nullopt;
    return reversed ? std::pair(*second, *first) : std::pair(*first, *second);
}

} // namespace

std::optional<std::pair<LfsPointer, LfsPointer>> LfsPointerDiff::parseLfsPointers(const QString& diff, bool combined)
{
    if (diff.isEmpty() || diff.size() > maxDiffLength)
        return std::nullopt;
    if (combined) {
        const auto found = matches(combinedPattern(), diff);
        // Two matches settle the result here, even if a size in them cannot be read; the
        // shared-size pattern is then not tried.
        if (found.size() == 2)
            return pair(found, true);
        const auto same = matches(combinedSameSizePattern(), diff);
        if (same.size() == 1) {
            const auto bytes = size(same[0].captured(3));
            if (!bytes)
                return std::nullopt;
            // Group 2, the " -" line, goes first to agree with the reversed order above: "- oid
            // A", " -oid B", "--size 5" gives (B, 5) and (A, 5).
            return std::pair(LfsPointer{same[0].captured(2), *bytes}, LfsPointer{same[0].captured(1), *bytes});
        }
    }
    // Also reached with combined set when neither combined pattern fitted, so an ordinary two-way
    // diff is still read.
    return pair(matches(twoWayPattern(), diff), false);
}

std::optional<std::pair<std::optional<LfsPointer>, std::optional<LfsPointer>>> LfsPointerDiff::fromDiff(const Diff& diff)
{
    if (diff.chunks.empty() || diff.chunks.front().subChunks.empty()) {
        logWarning(QStringLiteral("Cannot parse LFS diff. Diff has no subchunks"));
        return std::nullopt;
    }
    const SubChunk& sub = diff.chunks.front().subChunks.front();
    const QStringList& lines = diff.lines;
    // The block's ranges are positions in diff.lines, which carry no marker but keep their line
    // feed; fromLines copes with that.
    auto pointer = [&](qint64 oid, qint64 size) { return LfsPointer::fromLines(lines[oid], lines[size]); };
    using Pair = std::pair<std::optional<LfsPointer>, std::optional<LfsPointer>>;
    // Leading context means the version line is unchanged, so the deleted and added ranges begin
    // at the oid line.
    if (!sub.preContext.isEmpty()) {
        // Only the object changed: the size line is shared context.
        if (sub.deleted.size() == 1 && sub.added.size() == 1 && sub.postContext.size() == 1)
            return Pair(pointer(sub.deleted.start, sub.postContext.start), pointer(sub.added.start, sub.postContext.start));
        // Id and size both changed, so each side has its own two lines, oid before size.
        if (sub.deleted.size() == 2 && sub.added.size() == 2)
            return Pair(pointer(sub.deleted.start, sub.deleted.start + 1), pointer(sub.added.start, sub.added.start + 1));
    }
    // All three lines are new, with the version line first: a range starting at 0 has its oid at 1
    // and its size at 2.
    if (sub.added.size() == 3)
        return Pair(std::nullopt, pointer(sub.added.start + 1, sub.added.start + 2));
    if (sub.deleted.size() == 3)
        return Pair(pointer(sub.deleted.start + 1, sub.deleted.start + 2), std::nullopt);
    logError(QStringLiteral("Cannot parse LFS diff. %1 -%2 +%3")
                 .arg(sub.preContext.size())
                 .arg(sub.deleted.size())
                 .arg(sub.added.size()));
    return std::nullopt;
}

} // namespace krel
