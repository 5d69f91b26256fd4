/*
 * Works out independently what staging some lines of a diff should give, both as a smaller diff
 * and as the resulting text. The constructor turns each chunk into a flat list of context, deleted
 * and added lines, and drops chunks without a chosen change. From these hunks diff() rebuilds
 * records and line numbers, while apply() replays them over the old text. Both rely on the hunks
 * being in ascending order of old lines.
 */
#include "git/Support/LineSelection.h"

namespace krel::test {

namespace {

// The indices of lines that end their file without a newline, as the blocks' flags say.
std::set<qint64> linesWithoutNewline(const Diff& diff)
{
    using Flag = SubChunk::NoNewLineAtEndOfFile;
    // The flag belongs to a whole range, and only its last line can end the file: a flagged range
    // from 4 up to but excluding 6 yields index 5.
    std::set<qint64> result;
    for (const auto& chunk : diff.chunks)
        for (const auto& sub : chunk.subChunks)
            for (const auto& [flag, range] : {std::pair{Flag::deleted, sub.deleted}, std::pair{Flag::added, sub.added},
                                              std::pair{Flag::postContext, sub.postContext}})
                if (sub.noNewLineAtEndOfFile.contains(flag) && !range.isEmpty())
                    result.insert(range.end - 1);
    return result;
}

} // namespace

LineSelection::LineSelection(const Diff& diff, const std::set<qint64>& selected) : source_(diff)
{
    const auto noNewline = linesWithoutNewline(diff);
    for (const auto& chunk : diff.chunks) {
        Hunk hunk{chunk.fromLength > 0 ? chunk.fromStart : chunk.fromStart + 1, {}};
        auto take = [&](const LineRange& range, Kind kind) {
            for (qint64 i = range.start; i < range.end; ++i) {
                const bool chosen = selected.count(i) > 0;
                const bool last = noNewline.count(i) > 0;
                if (kind == Kind::context || chosen)
                    hunk.lines.push_back({kind, diff.lines[i], last});
                else if (kind == Kind::deleted)
                    hunk.lines.push_back({Kind::context, diff.lines[i], last});
            }
        };
        for (const auto& sub : chunk.subChunks) {
            take(sub.preContext, Kind::context);
            take(sub.deleted, Kind::deleted);
            take(sub.added, Kind::added);
            take(sub.postContext, Kind::context);
        }
        // The old last line kept without its newline cannot stay context when lines follow it
        // on the new side: it is deleted and written again with a newline.
        for (size_t i = 0; i < hunk.lines.size(); ++i) {
            // Take an old file ending in "b" without a newline, and a diff that rewrites "b" with
            // one and adds "c". Choosing only "c" leaves "b" as context, so it becomes a deleted
            // "b" and an added "b" with its newline, followed by "c". The inserted line is an
            // addition, so the next pass leaves it alone.
            const bool laterAdded = std::any_of(hunk.lines.begin() + i + 1, hunk.lines.end(),
                                                [](const Line& l) { return l.kind == Kind::added; });
            if (hunk.lines[i].kind == Kind::context && hunk.lines[i].noNewline && laterAdded) {
                hunk.lines[i].kind = Kind::deleted;
                hunk.lines.insert(hunk.lines.begin() + i + 1, Line{Kind::added, hunk.lines[i].text, false});
            }
        }
        const bool changes = std::any_of(hunk.lines.begin(), hunk.lines.end(),
                                         [](const Line& l) { return l.kind != Kind::context; });
        if (changes)
            hunks_.push_back(std::move(hunk));
    }
}

std::set<qint64> LineSelection::randomSubset(const Diff& diff, std::mt19937& random)
{
    std::vector<qint64> changed;
    for (const auto& chunk : diff.chunks)
        for (const auto& sub : chunk.subChunks)
            for (const auto* range : {&sub.deleted, &sub.added})
                for (qint64 i = range->start; i < range->end; ++i)
                    changed.push_back(i);
    std::set<qint64> chosen;
    // Without changed lines the result is empty, and the modulo by the size below is never
    // reached.
    if (changed.empty())
        return chosen;
    for (qint64 index : changed)
        if (random() % 2)
            chosen.insert(index);
    // One line is put in regardless of the coin flips, so the subset cannot be empty; if it was
    // already chosen, the set stays the same.
    chosen.insert(changed[random() % changed.size()]);
    return chosen;
}

Diff LineSelection::diff() const
{
    using Flag = SubChunk::NoNewLineAtEndOfFile;
    // Copying keeps the diff's other fields. source_ is a reference, so the diff given to the
    // constructor must still exist here.
    Diff reduced = source_;
    reduced.lines.clear();
    reduced.chunks.clear();
    qint64 offset = 0;
    for (const auto& hunk : hunks_) {
        Chunk chunk;
        qint64 oldCount = 0, newCount = 0;
        qint64 start = reduced.lines.size(), pre = 0, deleted = 0, added = 0, post = 0;
        Flag flags;
        // Writes the counted lines as one record of four adjoining ranges. With start 10 and
        // counts 3, 1, 2 and 3 they are 10-13, 13-14, 14-16 and 16-19, each end excluded. Nothing
        // is written when all counts are zero.
        auto close = [&] {
            if (pre + deleted + added + post > 0) {
                const LineRange preRange{start, start + pre};
                const LineRange deletedRange{preRange.end, preRange.end + deleted};
                const LineRange addedRange{deletedRange.end, deletedRange.end + added};
                chunk.subChunks.push_back(
                    SubChunk{preRange, deletedRange, addedRange, {addedRange.end, addedRange.end + post}, flags});
            }
            start = reduced.lines.size();
            pre = deleted = added = post = 0;
            flags = {};
        };
        for (const auto& line : hunk.lines) {
            // A record holds context, deleted, added, context in that order. A line that would
            // break the order starts a new record, and this has to happen before the line is
            // appended, since close() takes the next start from the list's size.
            if ((line.kind == Kind::added && post > 0) || (line.kind == Kind::deleted && (post > 0 || added > 0)))
                close();
            reduced.lines.append(line.text);
            const bool lastOfFile = line.noNewline;
            switch (line.kind) {
            case Kind::context:
                // Context counts as leading until the record has a change, and as trailing from
                // then on.
                ++(deleted + added > 0 ? post : pre);
                ++oldCount, ++newCount;
                if (lastOfFile)
                    flags.insert(Flag::postContext);
                break;
            case Kind::deleted:
                ++deleted, ++oldCount;
                if (lastOfFile)
                    flags.insert(Flag::deleted);
                break;
            case Kind::added:
                ++added, ++newCount;
                if (lastOfFile)
                    flags.insert(Flag::added);
                break;
            }
        }
        close();
        const qint64 newFirstLine = hunk.oldFirstLine + offset;
        // The reverse of the constructor's adjustment: an empty side names the line before it, so
        // 6 becomes 5 again.
        chunk.fromStart = oldCount > 0 ? hunk.oldFirstLine : hunk.oldFirstLine - 1;
        chunk.fromLength = oldCount;
        chunk.toStart = newCount > 0 ? newFirstLine : newFirstLine - 1;
        chunk.toLength = newCount;
        offset += newCount - oldCount;
        reduced.chunks.push_back(std::move(chunk));
    }
    return reduced;
}

QString LineSelection::apply(const QString& oldText) const
{
    QStringList lines;
    // Each piece keeps its newline, so joining with nothing restores the text: "a\nb" gives "a\n"
    // and "b".
    for (qsizetype start = 0; start < oldText.size();) {
        const qsizetype newline = oldText.indexOf(u'\n', start);
        const qsizetype end = newline < 0 ? oldText.size() : newline + 1;
        lines.append(oldText.mid(start, end - start));
        start = end;
    }
    QStringList result;
    qint64 next = 1; // the next old line to copy
    for (const auto& hunk : hunks_) {
        for (; next < hunk.oldFirstLine; ++next)
            result.append(lines[next - 1]);
        for (const auto& line : hunk.lines) {
            // Context and deleted lines each use up one old line, so next ends up just behind the
            // hunk.
            if (line.kind != Kind::added)
                ++next;
            // The diff stores a newline even for a last line that has none, so it is cut off here.
            if (line.kind != Kind::deleted)
                result.append(line.noNewline ? line.text.chopped(1) : line.text);
        }
    }
    for (; next <= lines.size(); ++next)
        result.append(lines[next - 1]);
    return result.join(QString());
}

QStringList LineSelection::linesOf(Kind kind) const
{
    QStringList result;
    for (const auto& hunk : hunks_)
        for (const auto& line : hunk.lines)
            if (line.kind == kind)
                result.append(line.text);
    return result;
}

} // namespace krel::test
