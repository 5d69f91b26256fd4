#include "Git/Patch/PartialDiff.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace krel {

namespace {

using Flag = SubChunk::NoNewLineAtEndOfFile;

enum class Kind : char { context = ' ', deleted = '-', added = '+' };

struct Op {
    Kind kind;
    qint64 line;
    bool noNewline;
};

// The side the patch is matched against in the file it applies to, and the side it produces.
struct Sides {
    Kind matchedOnly;
    Kind producedOnly;
};

Sides sidesOf(PartialDiffMode mode)
{
    return mode == PartialDiffMode::unstage ? Sides{Kind::added, Kind::deleted} : Sides{Kind::deleted, Kind::added};
}

qint64 missingNewlineLine(const SubChunk& sub, Flag::Member member, const LineRange& range)
{
    return sub.noNewLineAtEndOfFile.contains(member) && !range.isEmpty() ? range.end - 1 : -1;
}

// One block of changes becomes the lines of the file the patch applies to (each chosen one
// marked as changed, the rest kept as context, in their order) with the chosen lines of the
// other side inserted as one run: after the last chosen line, or where the diff had them.
void appendSubChunkOps(const SubChunk& sub, PartialDiffMode mode, const std::vector<bool>& selected,
                       std::vector<Op>& ops)
{
    const qint64 deletedEnd = missingNewlineLine(sub, Flag::deleted, sub.deleted);
    const qint64 addedEnd = missingNewlineLine(sub, Flag::added, sub.added);
    const qint64 postEnd = missingNewlineLine(sub, Flag::postContext, sub.postContext);
    for (qint64 i = sub.preContext.start; i < sub.preContext.end; ++i)
        ops.push_back({Kind::context, i, false});

    const bool stage = mode == PartialDiffMode::stage;
    const LineRange base = stage ? sub.deleted : sub.added;
    const LineRange other = stage ? sub.added : sub.deleted;
    const qint64 baseEnd = stage ? deletedEnd : addedEnd;
    const qint64 otherEnd = stage ? addedEnd : deletedEnd;
    const Kind chosenBase = mode == PartialDiffMode::unstage ? Kind::added : Kind::deleted;
    const Kind chosenOther = mode == PartialDiffMode::unstage ? Kind::deleted : Kind::added;

    std::vector<Op> inserted;
    for (qint64 i = other.start; i < other.end; ++i)
        if (selected[i])
            inserted.push_back({chosenOther, i, i == otherEnd});
    std::optional<size_t> insertAt;
    if (!stage)
        insertAt = ops.size();
    for (qint64 i = base.start; i < base.end; ++i) {
        ops.push_back({selected[i] ? chosenBase : Kind::context, i, i == baseEnd});
        if (selected[i] && mode != PartialDiffMode::unstage)
            insertAt = ops.size();
    }
    ops.insert(ops.begin() + qsizetype(insertAt.value_or(ops.size())), inserted.begin(), inserted.end());

    for (qint64 i = sub.postContext.start; i < sub.postContext.end; ++i)
        ops.push_back({Kind::context, i, i == postEnd});
}

// Only the produced file's last line may lack its newline: a changed line that no longer ends
// it gets one, and a context line that no longer ends it is replaced by itself with a newline.
void endProducedLinesWithNewlines(std::vector<Op>& ops, Sides sides)
{
    bool producedLineFollows = false;
    for (qsizetype i = qsizetype(ops.size()) - 1; i >= 0; --i) {
        Op& op = ops[size_t(i)];
        const bool produced = op.kind != sides.matchedOnly;
        if (op.noNewline && producedLineFollows) {
            if (op.kind == sides.producedOnly) {
                op.noNewline = false;
            } else if (op.kind == Kind::context) {
                op.kind = sides.matchedOnly;
                // The produced line stays after its matched twin, as one change.
                ops.insert(ops.begin() + i + 1, Op{sides.producedOnly, op.line, false});
            }
        }
        producedLineFollows = producedLineFollows || produced;
    }
}

// Cuts the hunk's lines into blocks: context before the first change, then changes and the
// context after them, a new block starting wherever a change follows context or an added line.
struct HunkBuilder {
    const Diff& source;
    QStringList& lines;
    Chunk chunk;
    qint64 matchedLength = 0;
    qint64 producedLength = 0;

    void build(const std::vector<Op>& ops, Sides sides)
    {
        qint64 start = lines.size(), pre = 0, deleted = 0, added = 0, post = 0;
        Flag flags;
        auto close = [&] {
            const LineRange preRange{start, start + pre};
            const LineRange deletedRange{preRange.end, preRange.end + deleted};
            const LineRange addedRange{deletedRange.end, deletedRange.end + added};
            chunk.subChunks.push_back({preRange, deletedRange, addedRange, {addedRange.end, addedRange.end + post}, flags});
            start = lines.size();
            pre = deleted = added = post = 0;
            flags = {};
        };
        for (const Op& op : ops) {
            if ((op.kind == Kind::deleted && added + post > 0) || (op.kind == Kind::added && post > 0))
                close();
            lines.append(source.lines[op.line]);
            switch (op.kind) {
            case Kind::context:
                ++(deleted + added > 0 ? post : pre);
                if (op.noNewline)
                    flags.insert(Flag::postContext);
                break;
            case Kind::deleted:
                ++deleted;
                if (op.noNewline)
                    flags.insert(Flag::deleted);
                break;
            case Kind::added:
                ++added;
                if (op.noNewline)
                    flags.insert(Flag::added);
                break;
            }
            matchedLength += op.kind != sides.producedOnly;
            producedLength += op.kind != sides.matchedOnly;
        }
        close();
    }
};

// A header's start names the line before the hunk when the side is empty.
qint64 firstLine(qint64 start, qint64 length) { return length > 0 ? start : start + 1; }
qint64 headerStart(qint64 first, qint64 length) { return length > 0 ? first : first - 1; }

void swapSides(SubChunk& sub)
{
    std::swap(sub.deleted, sub.added);
    const bool deletedFlag = sub.noNewLineAtEndOfFile.contains(Flag::deleted);
    const bool addedFlag = sub.noNewLineAtEndOfFile.contains(Flag::added);
    sub.noNewLineAtEndOfFile.rawValue &= Flag::postContext;
    if (deletedFlag)
        sub.noNewLineAtEndOfFile.insert(Flag::added);
    if (addedFlag)
        sub.noNewLineAtEndOfFile.insert(Flag::deleted);
}

// The index and the work tree hold the link or the file, never part of each: a change of type is
// staged, unstaged or discarded whole, whichever of its lines were chosen.
DiffPtr wholeTypeChange(const Diff& diff, PartialDiffMode mode)
{
    auto whole = std::make_shared<Diff>(diff);
    if (mode != PartialDiffMode::discard)
        return whole;
    // From the work tree's entry back to the index's.
    std::swap(whole->oldFilepath, whole->newFilepath);
    std::swap(whole->oldFileMode, whole->newFileMode);
    std::swap(whole->srcObject, whole->dstObject);
    for (Chunk& chunk : whole->chunks) {
        std::swap(chunk.fromStart, chunk.toStart);
        std::swap(chunk.fromLength, chunk.toLength);
        for (SubChunk& sub : chunk.subChunks)
            swapSides(sub);
    }
    return whole;
}

DiffPtr selectedChanges(const Diff& diff, PartialDiffMode mode, std::span<const qint64> selectedLines)
{
    std::vector<bool> selected(size_t(diff.lines.size()), false);
    for (qint64 index : selectedLines)
        if (index >= 0 && index < diff.lines.size())
            selected[size_t(index)] = true;

    const Sides sides = sidesOf(mode);
    auto result = std::make_shared<Diff>(diff);
    result->lines.clear();
    result->chunks.clear();
    qint64 shift = 0; // produced minus matched lines of the hunks before
    qint64 producedLines = 0;
    std::vector<Op> ops;
    for (const Chunk& chunk : diff.chunks) {
        ops.clear();
        for (const SubChunk& sub : chunk.subChunks)
            appendSubChunkOps(sub, mode, selected, ops);
        if (std::none_of(ops.begin(), ops.end(), [](const Op& op) { return op.kind != Kind::context; }))
            continue;
        endProducedLinesWithNewlines(ops, sides);

        HunkBuilder builder{diff, result->lines, {}};
        builder.build(ops, sides);
        // The matched side's start is where the hunk stands in the file it applies to; a
        // discard patch applies to the work tree, so that is the new side's start.
        const bool matchedIsOld = mode == PartialDiffMode::stage;
        const qint64 matchedStart = matchedIsOld ? chunk.fromStart : chunk.toStart;
        const qint64 matchedFirst = firstLine(matchedStart, builder.matchedLength);
        const qint64 producedStart = headerStart(matchedFirst + shift, builder.producedLength);
        shift += builder.producedLength - builder.matchedLength;
        producedLines += builder.producedLength;

        Chunk& out = builder.chunk;
        out.contextString = chunk.contextString;
        const bool matchedIsFrom = mode != PartialDiffMode::unstage;
        out.fromStart = matchedIsFrom ? matchedStart : producedStart;
        out.fromLength = matchedIsFrom ? builder.matchedLength : builder.producedLength;
        out.toStart = matchedIsFrom ? producedStart : matchedStart;
        out.toLength = matchedIsFrom ? builder.producedLength : builder.matchedLength;
        result->chunks.push_back(std::move(out));
    }
    if (result->chunks.empty())
        return nullptr;

    // A change of mode is the file's own change, not a line's: the patch keeps the mode of the
    // side it applies to.
    if (result->oldFileMode && result->newFileMode) {
        if (mode == PartialDiffMode::stage)
            result->newFileMode = result->oldFileMode;
        else
            result->oldFileMode = result->newFileMode;
    }

    switch (mode) {
    case PartialDiffMode::stage:
        // Part of a deleted file staged: the file stays, with the lines left.
        if (!diff.newFilepath && producedLines > 0) {
            result->newFilepath = diff.oldFilepath;
            result->newFileMode = diff.oldFileMode;
        }
        break;
    case PartialDiffMode::unstage:
        // The index holds the file under its new name only: part of an added or a renamed file
        // unstaged leaves it there, under that name.
        if (diff.newFilepath)
            result->oldFilepath = diff.newFilepath;
        break;
    case PartialDiffMode::discard:
        // The patch runs from the work tree's file to the restored one, keeping its name and mode;
        // a file deleted from the work tree is created again.
        result->oldFilepath = diff.newFilepath;
        result->newFilepath = diff.newFilepath ? diff.newFilepath : diff.oldFilepath;
        result->oldFileMode = diff.newFilepath ? diff.newFileMode : std::nullopt;
        result->newFileMode = diff.newFilepath ? diff.newFileMode : diff.oldFileMode;
        result->srcObject = diff.dstObject;
        result->dstObject = diff.srcObject;
        break;
    }
    return result;
}

} // namespace

DiffPtr partialDiff(const Diff& diff, PartialDiffMode mode, std::span<const qint64> selectedLines)
{
    DiffPtr selected = selectedChanges(diff, mode, selectedLines);
    return selected && diff.changesType() ? wholeTypeChange(diff, mode) : selected;
}

} // namespace krel
