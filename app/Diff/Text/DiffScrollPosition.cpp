/*
 * Converts between characters of a rendered diff and line numbers of the old and new file, so a
 * place can be found again in a text rendered anew. Going from character to line, it walks a
 * hunk's rows and counts both sides up from the hunk's start; going back, it repeats the same
 * count until a wanted line is reached. The two walks must advance their counters alike for each
 * row type, or saved positions drift. Jumps between changes and the opening place use the blocks
 * of changed rows instead. Nothing is stored here: each function reads only the diff it is given.
 */
#include "Diff/Text/DiffScrollPosition.h"

#include <algorithm>

namespace krel {

namespace {

using Type = VisualLine::LineType;

// The end is exclusive, so of two adjoining ranges only the later one holds the character between
// them, and an empty range holds none.
bool contains(const IndexRange& range, qsizetype character) { return character >= range.start && character < range.end; }

const VisualChunk* chunkAt(const VisualDiff& visualDiff, qsizetype character)
{
    for (const VisualChunk& chunk : visualDiff.visualChunks)
        if (contains(chunk.charRange, character))
            return &chunk;
    return nullptr;
}

// The first character of a group of changes, in rows of its hunk.
std::optional<qsizetype> firstCharacter(const VisualChunk& chunk, const IndexRange& rows)
{
    // The range counts rows, not characters. A start outside the hunk's rows, which includes any
    // start in a hunk without rows, gives nothing instead of reading past the vector.
    if (rows.start < 0 || size_t(rows.start) >= chunk.visualLines.size())
        return std::nullopt;
    return chunk.visualLines[size_t(rows.start)].charRange.start;
}

} // namespace

std::optional<DiffScrollPosition> DiffScrollPosition::at(const VisualDiff& visualDiff, qsizetype character,
                                                         double offsetY)
{
    const VisualChunk* chunk = chunkAt(visualDiff, character);
    if (!chunk || !chunk->node)
        return std::nullopt;
    // The header row is saved as the line before the hunk: a hunk starting at 10 and 12 gives 9
    // and 11, which characterIndex turns back into the start of the same hunk. A hunk that starts
    // at 0 stays at 0 instead of going negative.
    if (chunk->headerCharRange && contains(*chunk->headerCharRange, character))
        return DiffScrollPosition{std::max<qint64>(chunk->node->fromStart - 1, 0),
                                  std::max<qint64>(chunk->node->toStart - 1, 0), offsetY};
    // Both counters hold the number the next row of their side would have. From 10 and 10, the
    // rows context, deleted, added, context give (10, 10), (11, none), (none, 11) and (12, 12).
    qint64 src = chunk->node->fromStart;
    qint64 dst = chunk->node->toStart;
    for (const VisualLine& line : chunk->visualLines) {
        const bool here = contains(line.charRange, character);
        switch (line.type) {
        case Type::context:
            if (here)
                return DiffScrollPosition{src, dst, offsetY};
            ++src;
            ++dst;
            break;
        case Type::deleted:
            if (here)
                return DiffScrollPosition{src, std::nullopt, offsetY};
            ++src;
            break;
        case Type::added:
            if (here)
                return DiffScrollPosition{std::nullopt, dst, offsetY};
            ++dst;
            break;
        // These rows stand for no line of either file, so they advance neither counter and have no
        // position of their own.
        case Type::alignment:
        case Type::pragma:
            if (here)
                return std::nullopt;
            break;
        }
    }
    return std::nullopt;
}

std::optional<DiffScrollPosition> DiffScrollPosition::caretLine(const VisualDiff& visualDiff, qsizetype character)
{
    auto line = at(visualDiff, character, 0);
    // Only a row with both numbers needs narrowing. A context row at 12 and 14 becomes (none, 14)
    // for unstaged changes and (12, none) for staged ones, and keeps both for a revision. A
    // deleted or added row keeps its single number, whichever side that is.
    if (!line || !line->src || !line->dst)
        return line;
    if (visualDiff.location == VisualDiff::Location::unstaged)
        line->src.reset();
    else if (visualDiff.location == VisualDiff::Location::staged)
        line->dst.reset();
    return line;
}

std::optional<qsizetype> DiffScrollPosition::characterIndex(const VisualDiff& visualDiff,
                                                            const DiffScrollPosition& position)
{
    const auto& [want, wantDst, offset] = position;
    if (!want && !wantDst)
        return std::nullopt;
    for (const VisualChunk& chunk : visualDiff.visualChunks) {
        if (!chunk.node)
            continue;
        const Chunk& hunk = *chunk.node;
        // A line above this hunk lands on the hunk's start, as does one in the gap after the
        // previous hunk. With an old start of 20, a wanted 19 is what the header row was saved as
        // and 15 lies in the gap; both stop here, while 20 goes on to the rows below.
        if ((want && (*want == hunk.fromStart - 1 || *want < hunk.fromStart))
            || (wantDst && (*wantDst == hunk.toStart - 1 || *wantDst < hunk.toStart)))
            return chunk.charRange.start;
        qint64 src = hunk.fromStart;
        qint64 dst = hunk.toStart;
        for (const VisualLine& line : chunk.visualLines) {
            const bool srcReached = want && src >= *want;
            const bool dstReached = wantDst && dst >= *wantDst;
            switch (line.type) {
            case Type::context:
                if (srcReached || dstReached)
                    return line.charRange.start;
                ++src;
                ++dst;
                break;
            case Type::deleted:
                if (srcReached)
                    return line.charRange.start;
                ++src;
                break;
            case Type::added:
                if (dstReached)
                    return line.charRange.start;
                ++dst;
                break;
            case Type::alignment:
            case Type::pragma:
                break;
            }
        }
    }
    return std::nullopt;
}

std::optional<qsizetype> DiffScrollPosition::caretCharacter(const VisualDiff& visualDiff, const DiffScrollPosition& position)
{
    if (const auto at = characterIndex(visualDiff, position))
        return at;
    // Searched from the end, because a hunk without a node or without rows has no line for the
    // caret to land on.
    for (auto chunk = visualDiff.visualChunks.rbegin(); chunk != visualDiff.visualChunks.rend(); ++chunk)
        if (chunk->node && !chunk->visualLines.empty())
            return chunk->visualLines.back().charRange.start;
    return std::nullopt;
}

std::optional<qsizetype> DiffScrollPosition::initialScrollCharacter(const VisualDiff& visualDiff)
{
    if (visualDiff.visualChunks.empty())
        return std::nullopt;
    const VisualChunk& first = visualDiff.visualChunks.front();
    if (first.headerCharRange)
        return first.headerCharRange->start;
    // With neither a header nor a change there is nothing to aim at, and the caller picks its own
    // default.
    if (first.customHunks.empty())
        return std::nullopt;
    return firstCharacter(first, first.customHunks.front());
}

std::optional<QString> DiffScrollPosition::cacheKey(const VisualDiff& visualDiff)
{
    if (!visualDiff.node)
        return std::nullopt;
    const Diff& diff = *visualDiff.node;
    // The old path comes first, so a renamed file is kept under its old name; the new path serves
    // only when there is no old one.
    const std::optional<QString>& path = diff.oldFilepath ? diff.oldFilepath : diff.newFilepath;
    if (!path)
        return std::nullopt;
    QString prefix;
    switch (visualDiff.location) {
    case VisualDiff::Location::staged:
        prefix = QStringLiteral("staged");
        break;
    case VisualDiff::Location::unstaged:
        prefix = QStringLiteral("unstaged");
        break;
    case VisualDiff::Location::revision:
        prefix = diff.dstObject.value_or(QString(40, u'0'));
        break;
    }
    return prefix + u'_' + *path;
}

std::optional<qsizetype> DiffScrollPosition::changeTarget(const VisualDiff& visualDiff, qsizetype topCharacter,
                                                          bool forward)
{
    const auto& chunks = visualDiff.visualChunks;
    const auto found = std::find_if(chunks.begin(), chunks.end(),
                                    [&](const VisualChunk& chunk) { return contains(chunk.charRange, topCharacter); });
    // A top row outside every hunk gives no target in either direction.
    if (found == chunks.end())
        return std::nullopt;
    const VisualChunk& chunk = *found;
    if (forward) {
        // The comparison is strict so that the block already at the top is not chosen again. With
        // blocks at 100 and 250 and the top at 100, the target is 250.
        for (const IndexRange& hunk : chunk.customHunks)
            if (const auto start = firstCharacter(chunk, hunk); start && *start > topCharacter)
                return start;
        if (const auto next = found + 1; next != chunks.end() && !next->customHunks.empty())
            return firstCharacter(*next, next->customHunks.front());
        return std::nullopt;
    }
    // Taken from the last block back, so the nearest one above wins. From the middle of a block
    // this is the block's own start; from its first character it is the block before.
    for (auto hunk = chunk.customHunks.rbegin(); hunk != chunk.customHunks.rend(); ++hunk)
        if (const auto start = firstCharacter(chunk, *hunk); start && *start < topCharacter)
            return start;
    if (found != chunks.begin()) {
        const VisualChunk& previous = *(found - 1);
        if (!previous.customHunks.empty())
            return firstCharacter(previous, previous.customHunks.back());
    }
    return std::nullopt;
}

} // namespace krel
