/*
 * Keeps the merged text of a conflicted file as each chunk's resultLines, and answers from them
 * whether the file is resolved and how it ends. The chunk factories hand their lines a weak link
 * back to the chunk, and select, leaveResult and the edit methods use that link to put a line into
 * the result or take it out. For a selectable line in a chunk, isSelected and its place in
 * resultLines have to change together. Edits live in customString, so the original text survives
 * them.
 */
#include "Git/Conflicts/MergeConflict.h"

#include "platform/Log.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace krel {

namespace {

// Tells whether an edit at this offset would cut a character the user sees as one, such as a
// letter with a combining accent or a surrogate pair. Callers check the range first.
bool isGraphemeBoundary(const QString& text, qsizetype position)
{
    if (position == 0 || position == text.size())
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    return finder.isAtBoundary();
}

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case 0x0B:
    case 0x0C:
    case u'\r':
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Where the first line of `text` ends, its break included; CR LF is one break.
qsizetype firstLineEnd(const QString& text)
{
    const auto found = std::find_if(text.cbegin(), text.cend(), isLineBreak);
    if (found == text.cend())
        return text.size();
    const qsizetype index = found - text.cbegin();
    // For "a\r\nb" the index is 1 and the result 3; for "a\nb" it is 2. A CR that is the last unit
    // has nothing after it to read and counts as a break by itself.
    const bool crlf = *found == u'\r' && index + 1 < text.size() && text[index + 1] == u'\n';
    return index + (crlf ? 2 : 1);
}

} // namespace

void MergeConflict::Line::removeFromParentChunk()
{
    const auto parent = parentChunk.lock();
    if (!parent) {
        logWarning("Line has no parent chunk!");
        return;
    }
    // Dropping the edit makes text() return the original again, so a side line chosen later starts
    // unedited.
    customString.reset();
    auto& result = parent->resultLines;
    // Matched by address, since two lines may hold the same text. The result can be the last owner
    // of a typed line, so the line's members must not be touched after the erase.
    const auto found = std::find_if(result.begin(), result.end(), [this](const LinePtr& l) { return l.get() == this; });
    if (found != result.end())
        result.erase(found);
}

void MergeConflict::Line::leaveResult()
{
    auto* selectable = dynamic_cast<SelectableLine*>(this);
    // An unselected side line is not in the result, so there is nothing to take out.
    if (selectable && !selectable->isSelected)
        return;
    removeFromParentChunk();
    if (selectable)
        selectable->isSelected = false;
}

void MergeConflict::Line::meldWith(Line& other)
{
    // The join has to come first: leaving the result resets the other line's customString, and its
    // edits would be lost. "ab" melded with "cd\n" gives "abcd\n".
    customString = text() + other.text();
    other.leaveResult();
}

void MergeConflict::Line::removeSubrange(qsizetype from, qsizetype to)
{
    const QString current = text();
    if (from < 0 || to < from || to > current.size() || !isGraphemeBoundary(current, from) ||
        !isGraphemeBoundary(current, to)) {
        logError(QStringLiteral("invalid local range %1..<%2 in a line of %3").arg(from).arg(to).arg(current.size()));
        return;
    }
    QString rest = current;
    rest.remove(from, to - from);
    customString = rest;
    // For "hello\n", removing 0..<5 leaves "\n" and the line stays; removing 0..<6 leaves nothing
    // and the line goes.
    if (rest.isEmpty())
        leaveResult();
}

MergeConflict::LinePtr MergeConflict::Line::insert(const QString& string, qsizetype at)
{
    QString current = text();
    // The end of the text counts: typing there appends rather than dropping the text.
    if (at >= 0 && at <= current.size() && isGraphemeBoundary(current, at))
        current.insert(at, string);
    // Only the first break splits. "\n" typed at 1 in "foo\n" gives "f\noo\n", so this line keeps
    // "f\n" and "oo\n" is returned. "x" typed at 0 puts the only break at the end, and nothing is
    // returned. The returned rest may hold further breaks.
    const qsizetype end = firstLineEnd(current);
    if (end >= current.size()) {
        customString = current;
        return nullptr;
    }
    customString = current.left(end);
    return std::make_shared<Line>(ContextType::none, current.mid(end));
}

void MergeConflict::SelectableLine::select()
{
    if (isSelected)
        return;
    // Appending makes the result follow the order of choosing, not the order in the side lists.
    // The isSelected check above keeps a line from entering twice.
    if (const auto parent = parentChunk.lock())
        parent->resultLines.append(shared_from_this());
    isSelected = true;
}

std::shared_ptr<MergeConflict::ContextChunk> MergeConflict::ContextChunk::make(QList<LinePtr> lines)
{
    // The shared pointer must own the chunk before adopt runs, because weak_from_this gives an
    // empty pointer until then.
    std::shared_ptr<ContextChunk> chunk(new ContextChunk);
    chunk->lines_ = std::move(lines);
    for (const auto& line : chunk->lines_) {
        chunk->adopt(line);
        chunk->resultLines.append(line);
    }
    return chunk;
}

// Typed lines can make the result longer than the original lines, and deletions shorter. Three
// lines with two typed in need five rows; with one deleted they still need three.
qsizetype MergeConflict::ContextChunk::rowCount() const { return std::max(lines_.size(), resultLines.size()); }

void MergeConflict::ChangeChunk::setLines(QList<SelectableLinePtr> remoteLines, QList<SelectableLinePtr> localLines)
{
    remoteLines_ = std::move(remoteLines);
    localLines_ = std::move(localLines);
    for (const auto& line : remoteLines_)
        adopt(line);
    for (const auto& line : localLines_)
        adopt(line);
}

std::shared_ptr<MergeConflict::ChangeChunk> MergeConflict::ChangeChunk::make(QList<SelectableLinePtr> remoteLines,
                                                                             QList<SelectableLinePtr> localLines,
                                                                             bool selectAddedLines)
{
    std::shared_ptr<ChangeChunk> chunk(new ChangeChunk);
    // Lines need their parent before select, which finds the result through it. Added remote lines
    // then come before added local ones, and removed lines stay unselected.
    chunk->setLines(std::move(remoteLines), std::move(localLines));
    if (selectAddedLines)
        for (const auto* side : {&chunk->remoteLines_, &chunk->localLines_})
            for (const auto& line : *side)
                if (line->changeType == ContextType::add)
                    line->select();
    return chunk;
}

qsizetype MergeConflict::ChangeChunk::rowCount() const
{
    return std::max({remoteLines_.size(), localLines_.size(), resultLines.size()});
}

std::shared_ptr<MergeConflict::ConflictChunk> MergeConflict::ConflictChunk::make(QList<SelectableLinePtr> remoteLines,
                                                                                 QList<SelectableLinePtr> localLines,
                                                                                 QString remoteName, QString localName)
{
    std::shared_ptr<ConflictChunk> chunk(new ConflictChunk);
    chunk->setLines(std::move(remoteLines), std::move(localLines));
    chunk->remoteName = std::move(remoteName);
    chunk->localName = std::move(localName);
    return chunk;
}

void MergeConflict::ConflictChunk::deselectAllLines()
{
    // leaveResult erases from resultLines, which would upset a loop running over that same list.
    const auto snapshot = resultLines;
    for (const auto& line : snapshot)
        if (dynamic_cast<SelectableLine*>(line.get()))
            line->leaveResult();
}

bool MergeConflict::isResolved() const
{
    // Context and change chunks don't hold this up. A chosen EmptyLine counts although it has no
    // text, so a conflict can be settled by taking the empty side.
    return std::all_of(chunks.cbegin(), chunks.cend(), [](const ChunkPtr& chunk) {
        return !dynamic_cast<const ConflictChunk*>(chunk.get()) || !chunk->resultLines.isEmpty();
    });
}

const MergeConflict::ConflictChunk* MergeConflict::endingConflict() const
{
    for (auto it = chunks.crbegin(); it != chunks.crend(); ++it) {
        // Tested before ChangeChunk, because a conflict is also a ChangeChunk and the cast below
        // would match it.
        if (const auto* conflict = dynamic_cast<const ConflictChunk*>(it->get()))
            return conflict;
        // A last line one side had without a line feed differs from the marked-up line git
        // wrote, so it shows as a removal after the conflict; the result has nothing of it.
        const auto* change = dynamic_cast<const ChangeChunk*>(it->get());
        if (!change || !change->resultLines.isEmpty())
            return nullptr;
    }
    return nullptr;
}

QString MergeConflict::lineBreakOf(const QString& text)
{
    if (!text.endsWith(u'\n'))
        return QString();
    return text.endsWith(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

QString MergeConflict::lineBreak() const
{
    const auto firstBreak = [](const auto& lines) {
        for (const auto& line : lines)
            if (QString found = lineBreakOf(line->text()); !found.isEmpty())
                return found;
        return QString();
    };
    for (const ChunkPtr& chunk : chunks) {
        QString found;
        if (const auto* context = dynamic_cast<const ContextChunk*>(chunk.get())) {
            // Reads the current texts, edits included. The other branch also takes conflicts, and
            // there the local side is asked before the remote one.
            found = firstBreak(context->lines());
        } else if (const auto* change = dynamic_cast<const ChangeChunk*>(chunk.get())) {
            found = firstBreak(change->localLines());
            if (found.isEmpty())
                found = firstBreak(change->remoteLines());
        }
        if (!found.isEmpty())
            return found;
    }
    return QStringLiteral("\n");
}

bool MergeConflict::dropsFinalLineFeed(MergeConflictPart part) const
{
    const ConflictChunk* conflict = endingConflict();
    if (!conflict)
        return noNewLineAtEndOfFile;
    // git ended the file with a marker line; outside the markers each side's stage decides,
    // as git merge-file does.
    const auto sideLacks = [this](MergeConflictPart side) {
        return side == MergeConflictPart::local ? localLacksFinalNewline : remoteLacksFinalNewline;
    };
    if (part != MergeConflictPart::merged)
        return sideLacks(part);
    // The last result line that has text decides. With only the local stage lacking the line feed,
    // a result of remote then local drops it, while local then remote keeps it. A typed line at
    // the end, or no text at all, keeps it.
    for (auto it = conflict->resultLines.crbegin(); it != conflict->resultLines.crend(); ++it) {
        if ((*it)->text().isEmpty())
            continue;
        const auto* selectable = dynamic_cast<const SelectableLine*>(it->get());
        return selectable && sideLacks(selectable->viewMode);
    }
    return false;
}

} // namespace krel
