/*
 * Renders one pane of a conflict as flat text and keeps, for every chunk and row, the offsets that
 * lead back to the model line shown there. The constructor lays out all chunks through
 * renderChunk; rebuildChunk does the same for a single chunk, splices it into text_ and shifts
 * what follows. Edits run the other way: removeRange and insert look up rows by offset and change
 * only the model lines behind them. text_ and the row offsets are therefore out of date after an
 * edit, and no further offset may be taken from them.
 */
#include "Git/Conflicts/MergeConflictView.h"

#include "platform/Log.h"

#include <algorithm>

namespace krel {

using Part = MergeConflictPart;

namespace {

// Inside a conflict the colour tells which side a line came from, elsewhere what the change did to
// it. The merged pane uses the same rule, so a line taken into the result keeps the colour of its
// side.
MergeConflictView::RowFormat formatOf(const MergeConflict::Line& line, bool inConflict)
{
    using Format = MergeConflictView::RowFormat;
    if (inConflict) {
        // Lines that are not selectable, such as those made by appendTypedLine, belong to no side
        // and stay plain.
        const auto* selectable = dynamic_cast<const MergeConflict::SelectableLine*>(&line);
        if (!selectable)
            return Format::plain;
        return selectable->viewMode == Part::local ? Format::mergeLocalLine : Format::mergeRemoteLine;
    }
    switch (line.changeType) {
    case ContextType::remove:
        return Format::mergeRemovedLine;
    case ContextType::add:
        return Format::mergeAddedLine;
    case ContextType::none:
        break;
    }
    return Format::plain;
}

// Logs sizes only, so no file content reaches the log. An alignment row has no origin and counts
// as 0 characters.
QString rowLog(const MergeConflictView::Line& row)
{
    return QStringLiteral("line %1: %2 characters").arg(row.lineNumber).arg(row.origin ? row.origin->text().size() : 0);
}

// Places the rest of a line that a break split off, and whatever that rest splits into.
void placeTails(MergeConflict::LinePtr tail, const MergeConflict::ChunkPtr& parent, qsizetype index)
{
    // Inserting an empty string at 0 changes no text but makes the tail split at its own first
    // break and return the rest, or null when nothing is left. The pre-increment puts each piece
    // right behind the previous one, so the typed order is kept. The parent is set because a later
    // insert() finds the chunk through it.
    while (tail) {
        tail->parentChunk = parent;
        parent->resultLines.insert(++index, tail);
        logDebug(QStringLiteral("new line: %1 characters").arg(tail->text().size()));
        tail = tail->insert(QString(), 0);
    }
}

// Each pointer is null when the chunk is not of that kind. They borrow the chunk and must not
// outlive it.
struct ChunkKinds {
    const MergeConflict::ConflictChunk* conflict;
    const MergeConflict::ChangeChunk* change;
    const MergeConflict::ContextChunk* context;

    explicit ChunkKinds(const MergeConflict::Chunk* chunk)
        : conflict(dynamic_cast<const MergeConflict::ConflictChunk*>(chunk))
        , change(dynamic_cast<const MergeConflict::ChangeChunk*>(chunk))
        , context(dynamic_cast<const MergeConflict::ContextChunk*>(chunk))
    {
    }
};

} // namespace

// Plain rows have no theme entry name and give an empty string, as does a value outside the enum.
QString MergeConflictView::formatName(RowFormat format)
{
    switch (format) {
    case RowFormat::plain:
        return {};
    case RowFormat::mergeLocalLine:
        return QStringLiteral("mergeLocalLine");
    case RowFormat::mergeRemoteLine:
        return QStringLiteral("mergeRemoteLine");
    case RowFormat::mergeRemovedLine:
        return QStringLiteral("mergeRemovedLine");
    case RowFormat::mergeAddedLine:
        return QStringLiteral("mergeAddedLine");
    case RowFormat::mergeUnmergedLine:
        return QStringLiteral("mergeUnmergedLine");
    case RowFormat::diffAlignmentLine:
        return QStringLiteral("diffAlignmentLine");
    }
    return {};
}

MergeConflictView::MergeConflictView(std::shared_ptr<MergeConflict> mergeConflict, MergeConflictPart viewMode,
                                     bool alignRows)
    : mergeConflict_(std::move(mergeConflict)), viewMode_(viewMode), alignRows_(alignRows)
{
    // Room for the whole text up front: the panes are built often.
    qsizetype length = 0;
    // This pass only measures; the one below writes. Both walk the lines through forShownLines, so
    // they see the same ones.
    for (const auto& origin : mergeConflict_->chunks)
        length += reservedLength(*origin);
    text_.reserve(length);
    chunks_.reserve(mergeConflict_->chunks.size());
    qsizetype row = 0;
    // The row counter is passed by reference and runs on from chunk to chunk. The offset is 0
    // because the chunks are written straight into text_.
    for (const auto& origin : mergeConflict_->chunks)
        chunks_.append(renderChunk(origin, row, text_, 0));
    dropFinalLineFeed();
}

// Picks the lines a pane shows: the merged pane takes the result lines of any chunk, a side pane
// takes context lines or its own side of a change. In a side pane, a chunk that is neither shows
// no lines.
template <typename Visit>
void MergeConflictView::forShownLines(const MergeConflict::Chunk& origin, Visit visit) const
{
    const ChunkKinds kinds(&origin);
    if (viewMode_ == Part::merged)
        std::for_each(origin.resultLines.cbegin(), origin.resultLines.cend(), visit);
    else if (kinds.context)
        std::for_each(kinds.context->lines().cbegin(), kinds.context->lines().cend(), visit);
    else if (kinds.change)
        for (const auto& line : viewMode_ == Part::local ? kinds.change->localLines() : kinds.change->remoteLines())
            visit(line);
}

// An upper bound for what renderChunk writes, used only to reserve memory. An empty line counts as
// the full 14-character placeholder even where one line feed or nothing is written. Two lines of
// 10 characters in an aligned chunk of 4 rows give 20 + 2 + 23 = 45.
qsizetype MergeConflictView::reservedLength(const MergeConflict::Chunk& origin) const
{
    qsizetype length = 0;
    qsizetype rows = 0;
    forShownLines(origin, [&](const auto& line) {
        const QString& text = viewMode_ == Part::merged ? line->text() : line->originalString;
        length += text.isEmpty() ? emptySidePlaceholder.size() : text.size();
        ++rows;
    });
    if (alignRows_ && rows < origin.rowCount())
        length += origin.rowCount() - rows + conflictPlaceholder.size();
    return length;
}

// Offsets are the pane's, not those of `out`: every start is `offset` plus what `out` holds so
// far. That lets the constructor append to the whole text and rebuildChunk write into a separate
// string with the same code. `row` leaves as the number of the first row after this chunk.
MergeConflictView::Chunk MergeConflictView::renderChunk(const MergeConflict::ChunkPtr& origin, qsizetype& row, QString& out,
                                                        qsizetype offset) const
{
    Chunk chunk;
    chunk.origin = origin;
    chunk.start = offset + out.size();
    chunk.firstRow = row;
    chunk.lines.reserve(origin->rowCount());
    const bool conflict = ChunkKinds(origin.get()).conflict;
    forShownLines(*origin, [&](const MergeConflict::LinePtr& line) {
        Line shown{.start = offset + out.size(), .lineNumber = row++, .origin = line, .format = formatOf(*line, conflict)};
        if (viewMode_ == Part::merged) {
            out += line->text();
            // An empty side taken into the result still takes its row beside the others.
            if (alignRows_ && line->text().isEmpty())
                out += u'\n';
        } else {
            // An empty string alone is not enough for the placeholder; the line must also be the
            // model's EmptyLine. Appending originalString afterwards then adds nothing.
            if (line->originalString.isEmpty() && dynamic_cast<const MergeConflict::EmptyLine*>(line.get()))
                out += emptySidePlaceholder;
            out += line->originalString;
        }
        // Measured from the output, since a placeholder or line feed may stand in for the line's
        // own text. Without aligned rows an empty result line gets length 0, and forRowsMeeting
        // passes over it.
        shown.length = offset + out.size() - shown.start;
        chunk.lines.append(std::move(shown));
    });
    if (alignRows_) {
        // A conflict counts as unresolved here while the merged pane shows no line of it. With
        // rowCount() 3, the first filler is then the 23-character conflict placeholder and the
        // next two are bare line feeds, all drawn as unmerged. Once one line is taken, the two
        // missing rows become ordinary alignment rows.
        const bool unresolved = viewMode_ == Part::merged && conflict && chunk.lines.isEmpty();
        for (qsizetype missing = origin->rowCount() - chunk.lines.size(); missing > 0; --missing) {
            const bool placeholder = unresolved && chunk.alignmentLines.isEmpty();
            // Fillers carry no origin and go into their own list, so lines() does not return them
            // and an edit cannot reach them.
            Line filler{.start = offset + out.size(),
                        .lineNumber = row++,
                        .format = unresolved ? RowFormat::mergeUnmergedLine : RowFormat::diffAlignmentLine};
            out += placeholder ? conflictPlaceholder : QStringView(u"\n");
            filler.length = offset + out.size() - filler.start;
            chunk.alignmentLines.append(std::move(filler));
        }
    }
    chunk.length = offset + out.size() - chunk.start;
    chunk.rowEnd = row;
    return chunk;
}

// Runs after the chunks are in place, because it looks at the end of the whole text. The flag
// records the cut so that rebuildChunk can undo it before splicing.
void MergeConflictView::dropFinalLineFeed()
{
    // Rows keep their ranges; the last one reaches one past the text then.
    droppedFinalLineFeed_ = mergeConflict_->dropsFinalLineFeed(viewMode_) && text_.endsWith(u'\n');
    if (droppedFinalLineFeed_)
        text_.chop(1);
}

// Renders the chunk into a string of its own, puts it in place of the old range and moves every
// later chunk by the difference. The stored offsets must still match text_ when this is called.
// The returned splice is in terms of the text as shown, without a dropped final line feed.
MergeConflictView::Splice MergeConflictView::rebuildChunk(qsizetype index)
{
    // In place: a fresh copy of a text of megabytes costs more than the chunk itself.
    const Chunk& old = chunks_[index];
    const qsizetype oldSize = text_.size();
    const bool droppedBefore = droppedFinalLineFeed_;
    // With the final line feed dropped, the last chunk ends one past the text; the min keeps its
    // tail at 0 instead of -1.
    const qsizetype oldTail = oldSize - std::min(old.end(), oldSize);
    // The dropped line feed goes back first so that the text agrees with the row ranges again.
    // Otherwise dropFinalLineFeed below would judge a text already cut and could take a second
    // line feed.
    if (droppedBefore)
        text_ += u'\n';
    QString rendered;
    rendered.reserve(reservedLength(*old.origin));
    qsizetype row = old.firstRow;
    Chunk chunk = renderChunk(old.origin, row, rendered, old.start);
    // Both differences must be taken before chunks_[index] is overwritten, because `old` refers to
    // that very element.
    const qsizetype shift = chunk.end() - old.end();
    const qsizetype rowShift = chunk.rowEnd - old.rowEnd;
    text_.replace(old.start, old.length, rendered);
    chunks_[index] = std::move(chunk);
    // A chunk growing from 10 to 14 characters and from 2 to 3 rows moves each later start by 4
    // and each later row number by 1. Alignment rows move along with the model rows.
    if (shift != 0 || rowShift != 0)
        for (qsizetype later = index + 1; later < chunks_.size(); ++later) {
            Chunk& moved = chunks_[later];
            moved.start += shift;
            moved.firstRow += rowShift;
            moved.rowEnd += rowShift;
            for (QList<Line>* rows : {&moved.lines, &moved.alignmentLines})
                for (Line& line : *rows) {
                    line.start += shift;
                    line.lineNumber += rowShift;
                }
        }
    dropFinalLineFeed();
    // The text after the chunk stays unless the final line feed came or went.
    const qsizetype start = std::min({chunks_[index].start, oldSize, text_.size()});
    // The tail is limited by what follows `start` in both texts, so neither count can turn
    // negative. In a text of 100 where the chunk 40..<50 grows to 14 characters, the tail is
    // min(50, 60, 64) = 50, which gives 10 removed and 14 inserted at 40.
    const qsizetype tail = droppedBefore == droppedFinalLineFeed_
        ? std::min({oldTail, oldSize - start, text_.size() - start})
        : 0;
    return Splice{.start = start, .removed = oldSize - tail - start, .inserted = text_.size() - tail - start};
}

// Visits rows in text order until `visit` returns false. `last` is included but a row's end is
// not: with rows 0..<5 and 5..<9, the range 5...5 meets only the second, while 3...5 meets both.
// Rows of length 0 are skipped. The early exits rely on chunks and rows being sorted by start.
template <typename Visit>
void MergeConflictView::forRowsMeeting(qsizetype first, qsizetype last, bool alignment, Visit visit) const
{
    const auto meets = [&](const Line& row) { return row.length > 0 && row.start < last + 1 && row.end() > first; };
    for (const Chunk& chunk : chunks_) {
        if (chunk.start > last + 1)
            return;
        if (chunk.end() <= first)
            continue;
        for (const Line& row : alignment ? chunk.alignmentLines : chunk.lines) {
            if (row.start > last + 1)
                break;
            if (meets(row) && !visit(row))
                return;
        }
    }
}

// The pointers lead into chunks_ and are valid only until a chunk is rebuilt or the view goes
// away.
QList<const MergeConflictView::Line*> MergeConflictView::lines(qsizetype first, qsizetype last) const
{
    QList<const Line*> found;
    forRowsMeeting(first, last, false, [&](const Line& row) {
        found.append(&row);
        return true;
    });
    return found;
}

bool MergeConflictView::hasAlignmentLine(qsizetype first, qsizetype last) const
{
    bool found = false;
    forRowsMeeting(first, last, true, [&](const Line&) {
        found = true;
        return false;
    });
    return found;
}

// Null past the last chunk and on alignment rows. If the final line feed was dropped, the offset
// at the end of the text still finds the last row, whose range reaches one further.
const MergeConflictView::Line* MergeConflictView::line(qsizetype at) const
{
    const auto chunk = std::find_if(chunks_.cbegin(), chunks_.cend(),
                                    [at](const Chunk& c) { return c.start <= at && at < c.end(); });
    if (chunk == chunks_.cend())
        return nullptr;
    const auto row = std::find_if(chunk->lines.cbegin(), chunk->lines.cend(),
                                  [at](const Line& r) { return r.start <= at && at < r.end(); });
    return row == chunk->lines.cend() ? nullptr : &*row;
}

void MergeConflictView::removeRange(qsizetype from, qsizetype to)
{
    if (from >= to)
        return;
    logDebug(QStringLiteral("remove range: %1..<%2").arg(from).arg(to));
    // lines() takes a closed range, so a row that starts exactly at `to` comes along; it is needed
    // when the break before it is removed. The rows stay valid throughout the loop, as only the
    // model changes.
    const auto rows = lines(from, to);
    for (const Line* row : rows)
        logDebug("old " + rowLog(*row));
    bool joinPending = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Line& row = *rows[i];
        if (!row.origin) {
            logError("cannot remove alignment line");
            return;
        }
        const qsizetype partStart = std::max(from, row.start);
        const qsizetype partEnd = std::min(to, row.end());
        const bool lastOfSeveral = rows.size() >= 2 && i == rows.size() - 1;
        // Nothing of the last row is removed, but the break before it is gone. Removing 1..<3 from
        // "ab\ncd\n" leaves "a" in the first line, and "cd\n" is joined to it.
        if (lastOfSeveral && joinPending && partStart >= partEnd) {
            logDebug("reached remaining range length. Meld the last line into the first one");
            rows.first()->origin->meldWith(*row.origin);
            return;
        }
        if (!row.origin->text().isEmpty())
            row.origin->removeSubrange(partStart - row.start, partEnd - row.start);
        else if (partEnd > partStart)
            row.origin->leaveResult(); // the row of an empty side holds only the line feed shown for it
        // Only a first row that keeps its beginning and loses its end needs a join. When it is
        // removed from its very start, nothing is left to join the next line to.
        if (i == 0 && from > row.start && to >= row.end()) {
            logInfo("removed line feed. line merge required");
            joinPending = true;
        }
        logInfo(QStringLiteral("new line: %1 characters").arg(row.origin->text().size()));
        // The join comes after the removal above, so only what remains of the last line moves up:
        // removing 1..<4 from "ab\ncd\n" gives "ad\n".
        if (lastOfSeveral && joinPending) {
            logDebug("reached remaining range length. Meld the last line into the first one");
            rows.first()->origin->meldWith(*row.origin);
        }
    }
}

void MergeConflictView::insert(qsizetype at, const QString& string)
{
    if (string.isEmpty())
        return;
    logDebug(QStringLiteral("insert at %1: %2 characters").arg(at).arg(string.size()));
    const auto rows = lines(at, at);
    // No row covers the end of the text unless the final line feed was dropped; in that case the
    // last row is found and the typed text goes in before the hidden break.
    if (rows.isEmpty() && viewMode_ == Part::merged && at == text_.size()) {
        appendTypedLine(string);
        return;
    }
    if (rows.isEmpty() || !rows.first()->origin) {
        logError(QStringLiteral("can't find line with location %1").arg(at));
        return;
    }
    const Line& row = *rows.first();
    const auto parent = row.origin->parentChunk.lock();
    if (!parent) {
        logError("target line has no parent chunk");
        return;
    }
    // The line is found by identity, not by text, as equal lines may occur more than once. Its
    // index tells placeTails where the split-off lines follow.
    const auto& result = parent->resultLines;
    const qsizetype index = std::find(result.cbegin(), result.cend(), row.origin) - result.cbegin();
    if (index == result.size()) {
        logError("cannot find target line in the parent chunk");
        return;
    }
    logDebug("old " + rowLog(row));
    // Every break in the typed text, and any it makes in the row, starts a result line of its own.
    // The row of an empty side shows a line feed its line lacks: what is typed there keeps it.
    const bool shownLineFeed = row.length > row.origin->text().size();
    // On the row of an empty side, shown as a lone line feed, typing "x" therefore gives the line
    // "x" plus a break instead of running into the next line.
    auto tail = row.origin->insert(shownLineFeed ? string + lineBreakAt(row) : string, at - row.start);
    logDebug(QStringLiteral("new line: %1 characters").arg(row.origin->text().size()));
    placeTails(std::move(tail), parent, index);
}

QString MergeConflictView::lineBreakAt(const Line& row) const
{
    const QString own = row.origin ? MergeConflict::lineBreakOf(row.origin->text()) : QString();
    return own.isEmpty() ? mergeConflict_->lineBreak() : own;
}

// In "a\r\nb", offset 2 lies inside the break: removing 2..<3 becomes 1..<3, and so does removing
// 1..<2. An insertion at 2 moves to 1 and stays empty, so that it goes before the break and
// removes nothing.
std::pair<qsizetype, qsizetype> MergeConflictView::wholeLineBreaks(qsizetype from, qsizetype to) const
{
    const auto insideBreak = [this](qsizetype at) {
        return at > 0 && at < text_.size() && text_[at - 1] == u'\r' && text_[at] == u'\n';
    };
    if (from == to)
        return insideBreak(from) ? std::pair(from - 1, from - 1) : std::pair(from, to);
    return {insideBreak(from) ? from - 1 : from, insideBreak(to) ? to + 1 : to};
}

QString MergeConflictView::withLineBreaksAt(qsizetype at, const QString& string) const
{
    if (!string.contains(u'\n'))
        return string;
    const auto rows = lines(at, at);
    const QString lineBreak = rows.isEmpty() ? mergeConflict_->lineBreak() : lineBreakAt(*rows.first());
    QString typed = string;
    // Reducing every break to a line feed first keeps an existing CR LF from becoming CR CR LF in
    // the replacement below. A lone CR is left as it is.
    typed.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (lineBreak != u"\n")
        typed.replace(u'\n', lineBreak);
    return typed;
}

void MergeConflictView::appendTypedLine(const QString& string)
{
    if (chunks_.isEmpty()) {
        logError(QStringLiteral("can't find line with location %1").arg(text_.size()));
        return;
    }
    const auto& parent = chunks_.last().origin;
    // The whole text goes into one line at the end of the last chunk's result; placeTails then
    // puts whatever follows its first break into lines behind it.
    auto line = std::make_shared<MergeConflict::Line>(ContextType::none, string);
    parent->resultLines.append(line);
    line->parentChunk = parent;
    placeTails(line->insert(QString(), 0), parent, parent->resultLines.size() - 1);
}

void MergeConflictView::Chunk::selectAllLines() const
{
    // Going through the rows in order makes the result follow the pane: if only the second line
    // was taken before, the outcome is still first, then second. Only the model changes, so the
    // chunk has to be rebuilt to show it.
    for (const Line& row : lines) {
        auto* selectable = dynamic_cast<MergeConflict::SelectableLine*>(row.origin.get());
        if (!selectable)
            continue;
        selectable->leaveResult(); // re-appended below, after the other result lines
        selectable->select();
    }
}

// Only selectable lines leave the result; context lines and typed ones stay.
void MergeConflictView::Chunk::deselectAllLines() const
{
    for (const Line& row : lines)
        if (dynamic_cast<MergeConflict::SelectableLine*>(row.origin.get()))
            row.origin->leaveResult();
}

} // namespace krel
