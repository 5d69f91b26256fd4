#include "Git/Conflicts/MergeConflictView.h"

#include "platform/Log.h"

#include <algorithm>

using Part = MergeConflictPart;

namespace {

MergeConflictView::RowFormat formatOf(const MergeConflict::Line& line, bool inConflict)
{
    using Format = MergeConflictView::RowFormat;
    if (inConflict) {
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

QString rowLog(const MergeConflictView::Line& row)
{
    return QStringLiteral("line %1: %2 characters").arg(row.lineNumber).arg(row.origin ? row.origin->text().size() : 0);
}

// Places the rest of a line that a break split off, and whatever that rest splits into.
void placeTails(MergeConflict::LinePtr tail, const MergeConflict::ChunkPtr& parent, qsizetype index)
{
    while (tail) {
        tail->parentChunk = parent;
        parent->resultLines.insert(++index, tail);
        logDebug(QStringLiteral("new line: %1 characters").arg(tail->text().size()));
        tail = tail->insert(QString(), 0);
    }
}

} // namespace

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
    : mergeConflict_(std::move(mergeConflict)), viewMode_(viewMode)
{
    // The pane is rebuilt after every change: room for the whole text and every row up front.
    struct Shown {
        const MergeConflict::ConflictChunk* conflict;
        const MergeConflict::ChangeChunk* change;
        const MergeConflict::ContextChunk* context;
    };
    QList<Shown> shown;
    shown.reserve(mergeConflict_->chunks.size());
    qsizetype length = 0;
    for (const auto& origin : mergeConflict_->chunks) {
        const Shown kinds{dynamic_cast<const MergeConflict::ConflictChunk*>(origin.get()),
                          dynamic_cast<const MergeConflict::ChangeChunk*>(origin.get()),
                          dynamic_cast<const MergeConflict::ContextChunk*>(origin.get())};
        shown.append(kinds);
        qsizetype rows = 0;
        const auto add = [&](const auto& lines) {
            for (const auto& line : lines) {
                const QString& text = viewMode_ == Part::merged ? line->text() : line->originalString;
                length += text.isEmpty() && viewMode_ != Part::merged ? emptySidePlaceholder.size() : text.size();
            }
            rows = lines.size();
        };
        if (viewMode_ == Part::merged)
            add(origin->resultLines);
        else if (kinds.context)
            add(kinds.context->lines());
        else if (kinds.change)
            add(viewMode_ == Part::local ? kinds.change->localLines() : kinds.change->remoteLines());
        if (alignRows && rows < origin->rowCount())
            length += origin->rowCount() - rows + conflictPlaceholder.size();
    }
    text_.reserve(length);
    chunks_.reserve(mergeConflict_->chunks.size());
    qsizetype row = 0;
    for (qsizetype index = 0; index < mergeConflict_->chunks.size(); ++index) {
        const auto& origin = mergeConflict_->chunks[index];
        Chunk chunk;
        chunk.origin = origin;
        chunk.start = text_.size();
        chunk.firstRow = row;
        chunk.lines.reserve(origin->rowCount());
        const auto [conflict, change, context] = shown[index];

        const auto appendRow = [&](const MergeConflict::LinePtr& line) {
            Line shown{.start = text_.size(), .lineNumber = row++, .origin = line, .format = formatOf(*line, conflict)};
            if (viewMode_ == Part::merged) {
                text_ += line->text();
            } else {
                if (line->originalString.isEmpty() && dynamic_cast<const MergeConflict::EmptyLine*>(line.get()))
                    text_ += emptySidePlaceholder;
                text_ += line->originalString;
            }
            shown.length = text_.size() - shown.start;
            chunk.lines.append(std::move(shown));
        };
        if (viewMode_ == Part::merged)
            std::for_each(origin->resultLines.cbegin(), origin->resultLines.cend(), appendRow);
        else if (context)
            std::for_each(context->lines().cbegin(), context->lines().cend(), appendRow);
        else if (change)
            for (const auto& line : viewMode_ == Part::local ? change->localLines() : change->remoteLines())
                appendRow(line);

        if (alignRows) {
            const bool unresolved = viewMode_ == Part::merged && conflict && chunk.lines.isEmpty();
            for (qsizetype missing = origin->rowCount() - chunk.lines.size(); missing > 0; --missing) {
                const bool placeholder = unresolved && chunk.alignmentLines.isEmpty();
                Line filler{.start = text_.size(),
                            .lineNumber = row++,
                            .format = unresolved ? RowFormat::mergeUnmergedLine : RowFormat::diffAlignmentLine};
                text_ += placeholder ? conflictPlaceholder : QStringView(u"\n");
                filler.length = text_.size() - filler.start;
                chunk.alignmentLines.append(std::move(filler));
            }
        }
        chunk.length = text_.size() - chunk.start;
        chunk.rowEnd = row;
        chunks_.append(std::move(chunk));
    }
    // Rows keep their ranges; the last one reaches one past the text then.
    if (mergeConflict_->dropsFinalLineFeed(viewMode_) && text_.endsWith(u'\n'))
        text_.chop(1);
}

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
        if (lastOfSeveral && joinPending && partStart >= partEnd) {
            logDebug("reached remaining range length. Meld the last line into the first one");
            rows.first()->origin->meldWith(*row.origin);
            return;
        }
        row.origin->removeSubrange(partStart - row.start, partEnd - row.start);
        if (i == 0 && from > row.start && to >= row.end()) {
            logInfo("removed line feed. line merge required");
            joinPending = true;
        }
        logInfo(QStringLiteral("new line: %1 characters").arg(row.origin->text().size()));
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
    const auto& result = parent->resultLines;
    const qsizetype index = std::find(result.cbegin(), result.cend(), row.origin) - result.cbegin();
    if (index == result.size()) {
        logError("cannot find target line in the parent chunk");
        return;
    }
    logDebug("old " + rowLog(row));
    // Every break in the typed text, and any it makes in the row, starts a result line of its own.
    auto tail = row.origin->insert(string, at - row.start);
    logDebug(QStringLiteral("new line: %1 characters").arg(row.origin->text().size()));
    placeTails(std::move(tail), parent, index);
}

void MergeConflictView::appendTypedLine(const QString& string)
{
    if (chunks_.isEmpty()) {
        logError(QStringLiteral("can't find line with location %1").arg(text_.size()));
        return;
    }
    const auto& parent = chunks_.last().origin;
    auto line = std::make_shared<MergeConflict::Line>(ContextType::none, string);
    parent->resultLines.append(line);
    line->parentChunk = parent;
    placeTails(line->insert(QString(), 0), parent, parent->resultLines.size() - 1);
}

void MergeConflictView::Chunk::selectAllLines() const
{
    for (const Line& row : lines) {
        auto* selectable = dynamic_cast<MergeConflict::SelectableLine*>(row.origin.get());
        if (!selectable)
            continue;
        selectable->leaveResult(); // re-appended below, after the other result lines
        selectable->select();
    }
}

void MergeConflictView::Chunk::deselectAllLines() const
{
    for (const Line& row : lines)
        if (dynamic_cast<MergeConflict::SelectableLine*>(row.origin.get()))
            row.origin->leaveResult();
}
