/*
 * Turns the parent's blame and the rendered diff into the rows of the blame table. BlameLines
 * collects streamed chunks into one revision slot per parent line; blameLines walks the diff and
 * looks up each line there, and makeBlameItems merges neighbours into runs. The rows can be
 * rebuilt at any time from what has arrived so far.
 */
#include "History/Blame/BlameRows.h"

namespace krel {

void BlameLines::add(const std::vector<BlameChunk>& chunks)
{
    for (const BlameChunk& chunk : chunks) {
        // A line number below 1 would wrap to a huge index in the unsigned arithmetic below.
        if (chunk.lineNumber < 1 || chunk.lineCount < 1)
            continue;
        const size_t end = size_t(chunk.lineNumber - 1) + size_t(chunk.lineCount);
        if (byLine_.size() < end)
            byLine_.resize(end);
        for (size_t line = size_t(chunk.lineNumber - 1); line < end; ++line)
            byLine_[line] = chunk.revision;
    }
}

BlameItem::State BlameLines::stateOf(qint64 line, RevisionPtr& revision) const
{
    // Slots that resizing opened but no chunk filled are null and count as not named.
    if (line >= 1 && size_t(line) <= byLine_.size() && byLine_[size_t(line - 1)]) {
        revision = byLine_[size_t(line - 1)];
        return BlameItem::State::known;
    }
    revision = nullptr;
    return complete_ ? BlameItem::State::unknown : BlameItem::State::pending;
}

std::vector<BlameItem> blameLines(const BlameLines& parent, const VisualDiff& diff, const RevisionPtr& shown)
{
    std::vector<BlameItem> lines;
    // The line counter is taken by reference, so it moves on through the parent's lines from one
    // call to the next.
    const auto fromParent = [&](qint64 count, qint64& line) {
        for (qint64 i = 0; i < count; ++i, ++line) {
            BlameItem item{1, nullptr, BlameItem::State::known};
            item.state = parent.stateOf(line, item.revision);
            lines.push_back(std::move(item));
        }
    };
    for (const VisualChunk& chunk : diff.visualChunks) {
        if (chunk.visualSubChunks.empty() || !chunk.node)
            continue;
        qint64 line = chunk.node->fromStart;
        for (const VisualSubChunk& sub : chunk.visualSubChunks) {
            fromParent(sub.preContextLines.size(), line);
            fromParent(sub.deletedLines.size(), line);
            // Added lines do not exist in the parent, so the parent's line counter stays put.
            for (qint64 i = 0; i < sub.addedLines.size(); ++i)
                lines.push_back({1, shown, BlameItem::State::known});
            fromParent(sub.postContextLines.size(), line);
        }
    }
    return lines;
}

std::vector<BlameItem> makeBlameItems(const BlameLines& parent, const VisualDiff& diff, const RevisionPtr& shown)
{
    std::vector<BlameItem> items;
    for (BlameItem& line : blameLines(parent, diff, shown)) {
        if (!items.empty()) {
            BlameItem& last = items.back();
            // Only known lines have a revision to compare; pending or unknown neighbours merge on
            // their state alone.
            const bool sameRun = last.state == line.state
                && (line.state != BlameItem::State::known || last.revision->sha() == line.revision->sha());
            if (sameRun) {
                ++last.lineCount;
                continue;
            }
        }
        items.push_back(std::move(line));
    }
    bool endsWithPragma = false;
    // The last chunk that has sub-chunks decides, since each one overwrites the answer of those
    // before.
    for (const VisualChunk& chunk : diff.visualChunks)
        if (!chunk.visualSubChunks.empty())
            endsWithPragma = !chunk.visualSubChunks.back().pragmaLines.empty();
    if (!items.empty())
        items.back().lineCount += endsWithPragma ? 2 : 1;
    return items;
}

} // namespace krel
