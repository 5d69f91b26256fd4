/*
 * Turns a diff into the text a view shows, an index of where hunks, blocks and rows lie in it, and
 * the style spans over it. Rendering goes from diff to hunk to block to row, and each appended row
 * moves one shared cursor and row counter, so a range is read off as the cursor before and after.
 * Changed characters are marked once the texts are complete, and spans are then built from index
 * and marks. The index holds raw pointers into the diff's chunks, so it must not outlive that
 * diff.
 */
#include "Git/Diff/VisualDiffRenderer.h"

#include <algorithm>

namespace krel {

namespace {

using Type = VisualLine::LineType;
using Flag = SubChunk::NoNewLineAtEndOfFile;

// Ends with a line feed like other rows, so that the next one starts on a line of its own.
const QString noNewlineRow = QStringLiteral("No newline at end of file\n");

// One text being built: positions are running UTF-16 counts, so no range is measured twice.
class TextBuilder {
public:
    TextBuilder(const Diff& diff, DiffViewMode mode, bool entireFile) : diff_(diff), mode_(mode), entireFile_(entireFile)
    {
        // Growing a text of millions of units step by step costs more than adding up the lines.
        qsizetype estimate = 1024;
        for (const QString& line : diff.lines)
            estimate += line.size();
        // Adds room for rows that are not in diff.lines, such as hunk headers; a text that exceeds
        // the estimate merely grows.
        text_.reserve(estimate + 64 * qsizetype(diff.chunks.size()));
    }

    VisualDiff render(const DiffPtr& node, VisualDiff::Location location)
    {
        VisualDiff result;
        result.node = node;
        result.location = location;
        const qint64 start = cursor_;
        const qint64 firstRow = row_;
        appendModeHeader();
        result.headerCharRange = {start, cursor_};
        result.visualChunks.reserve(diff_.chunks.size());
        for (const Chunk& chunk : diff_.chunks)
            result.visualChunks.push_back(renderChunk(chunk));
        result.charRange = {start, cursor_};
        result.lineCount = row_ - firstRow;
        return result;
    }

    // Call it after render and once: the text is moved out while the cursor stays where it was, so
    // positions of a further render would no longer fit the text.
    QString takeText() { return std::move(text_); }

private:
    // Each call counts as one row, so the text passed must hold a single line feed, at its end,
    // for row_ to match the line of the rendered text.
    void append(QStringView text)
    {
        text_ += text;
        cursor_ += text.size();
        ++row_;
    }

    void appendModeHeader()
    {
        const auto& from = diff_.oldFileMode;
        const auto& to = diff_.newFileMode;
        auto octal = [](const FileMode& mode) { return QStringLiteral("%1").arg(mode.rawValue, 6, 10, QLatin1Char('0')); };
        // A row appears when both modes are known and differ, or when there is just a new mode and
        // it is not the regular one. Otherwise nothing is appended and the caller's
        // headerCharRange comes out empty.
        if (from && to && *from != *to)
            append(QStringLiteral(" changed file mode ") + octal(*from) + QStringLiteral(" \u2192 ") + octal(*to)
                   + u'\n');
        else if (!from && to && to->rawValue != FileMode::regular)
            append(QStringLiteral("new file mode ") + octal(*to) + u'\n');
    }

    VisualChunk renderChunk(const Chunk& chunk)
    {
        VisualChunk result;
        result.node = &chunk;
        const qint64 start = cursor_;
        // With the entire file shown there is no header row: headerCharRange stays unset, and
        // charRange and innerCharRange are equal.
        if (!entireFile_) {
            QString header = QLatin1String("@@ -") + QString::number(chunk.fromStart) + u',' + QString::number(chunk.fromLength)
                + QLatin1String(" +") + QString::number(chunk.toStart) + u',' + QString::number(chunk.toLength)
                + QLatin1String(" @@");
            if (chunk.contextString)
                header += u' ' + *chunk.contextString;
            header += u'\n';
            append(header);
            result.headerCharRange = IndexRange{start, cursor_};
        }
        const qint64 innerStart = cursor_;
        result.visualSubChunks.reserve(chunk.subChunks.size());
        // The blocks append to one row list, so row numbers run on through the hunk instead of
        // starting again at each block.
        for (const SubChunk& sub : chunk.subChunks)
            result.visualSubChunks.push_back(renderSubChunk(sub, result.visualLines));
        // Grouping has to wait until the last block is rendered, since a group may reach across
        // blocks.
        result.customHunks = customHunks(result.visualLines);
        result.charRange = {start, cursor_};
        result.innerCharRange = {innerStart, cursor_};
        return result;
    }

    // Three countings meet here: the returned range counts rows of the hunk, lineNumber counts
    // rows of the whole text, and i is the index in the diff's lines. The first row of a second
    // hunk is 0 in the first counting but not in the second.
    IndexRange appendRows(const LineRange& range, Type type, std::vector<VisualLine>& rows)
    {
        const qint64 first = qint64(rows.size());
        for (qint64 i = range.start; i < range.end; ++i) {
            const qint64 start = cursor_;
            const qint64 row = row_;
            append(diff_.lines[i]);
            rows.push_back({type, {start, cursor_}, row, i});
        }
        return {first, qint64(rows.size())};
    }

    void appendSpecialRow(Type type, std::vector<VisualLine>& rows)
    {
        const qint64 start = cursor_;
        const qint64 row = row_;
        append(type == Type::pragma ? QStringView(noNewlineRow) : QStringView(u"\n"));
        // Having no node index keeps these rows out of the line lookups, as they stand for no line
        // of the diff.
        rows.push_back({type, {start, cursor_}, row, std::nullopt});
    }

    void appendNoNewlineRow(const SubChunk& sub, Flag::Member member, const LineRange& range, VisualSubChunk& out,
                            std::vector<VisualLine>& rows)
    {
        if (!sub.noNewLineAtEndOfFile.contains(member) || range.isEmpty())
            return;
        // The size before appending is the index the new row is about to get, so this must come
        // before appendSpecialRow.
        out.pragmaLines.push_back(qint64(rows.size()));
        appendSpecialRow(Type::pragma, rows);
    }

    VisualSubChunk renderSubChunk(const SubChunk& sub, std::vector<VisualLine>& rows)
    {
        VisualSubChunk result;
        result.node = &sub;
        const qint64 start = cursor_;
        result.preContextLines = appendRows(sub.preContext, Type::context, rows);
        const qint64 deleted = sub.deleted.size();
        const qint64 added = sub.added.size();
        const qint64 here = qint64(rows.size());
        // A side that leaves these lines out still gets an empty range at the row where they would
        // stand.
        result.deletedLines = {here, here};
        if (mode_ != DiffViewMode::sideBySideNew) {
            result.deletedLines = appendRows(sub.deleted, Type::deleted, rows);
            appendNoNewlineRow(sub, Flag::deleted, sub.deleted, result, rows);
        }
        result.addedLines = {qint64(rows.size()), qint64(rows.size())};
        if (mode_ != DiffViewMode::sideBySideOld) {
            result.addedLines = appendRows(sub.added, Type::added, rows);
            appendNoNewlineRow(sub, Flag::added, sub.added, result, rows);
        }
        // With 2 deleted and 5 added lines the old side gets 3 blank rows, so both sides give the
        // change five; the new side computes -3 and its loop does not run. The unified text shows
        // both lists and needs no padding.
        const qint64 padding = mode_ == DiffViewMode::sideBySideOld ? added - deleted
                             : mode_ == DiffViewMode::sideBySideNew ? deleted - added
                                                                    : 0;
        for (qint64 i = 0; i < padding; ++i)
            appendSpecialRow(Type::alignment, rows);
        result.postContextLines = appendRows(sub.postContext, Type::context, rows);
        appendNoNewlineRow(sub, Flag::postContext, sub.postContext, result, rows);
        result.charRange = {start, cursor_};
        return result;
    }

    // Groups of changes at least four unchanged rows apart, each with up to two context rows
    // either side; neighbours may touch but never overlap.
    static std::vector<IndexRange> customHunks(const std::vector<VisualLine>& rows)
    {
        // Alignment rows stand for changes on the other side, so a side that shows nothing but
        // blanks for a change still forms a group there.
        auto isChange = [](Type type) { return type == Type::deleted || type == Type::added || type == Type::alignment; };
        std::vector<IndexRange> blocks;
        const qint64 count = qint64(rows.size());
        qint64 start = 0;
        while (start < count) {
            qint64 i = start;
            while (i < count && !isChange(rows[size_t(i)].type))
                ++i;
            if (i == count)
                break;
            // Looks back two rows for context, but not past the end of the previous group.
            const qint64 blockStart = std::max(i - 2, start);
            bool inChanges = true;
            qint64 contextStart = 0;
            qint64 j = i;
            for (; j < count; ++j) {
                const Type type = rows[size_t(j)].type;
                if (inChanges) {
                    if (type == Type::context) {
                        contextStart = j;
                        inChanges = false;
                    }
                } else if (isChange(type)) {
                    inChanges = true;
                } else if (type == Type::context && j - contextStart + 1 == 4) {
                    // The fourth context row in a row ends the group. With changes at rows 4 and 9
                    // and context at 5 to 8, the loop stops at j = 8 and the group is [2, 7); the
                    // search resumes at 7, so the next group starts there and touches the first.
                    break;
                }
            }
            if (j < count) {
                blocks.push_back({blockStart, j - 1});
                start = j - 1;
            } else {
                // The rows ran out before four context rows came together: a group still in
                // changes reaches the end, another keeps at most two context rows. With a change
                // at row 4 of six rows, contextStart is 5 and the end is min(7, 6) = 6.
                blocks.push_back({blockStart, inChanges ? count : std::min(contextStart + 2, count)});
                break;
            }
        }
        return blocks;
    }

    // Held by reference, so the diff must live as long as the builder.
    const Diff& diff_;
    DiffViewMode mode_;
    bool entireFile_;
    QString text_;
    // Equals text_.size() as long as append is the one place that adds to the text.
    qint64 cursor_ = 0;
    qint64 row_ = 0;
};

// Changed characters of each row of one text, by row of that text.
using Highlights = std::vector<IndexRange>;

// Pairs the k-th deleted with the k-th added row of blocks with as many of each, and marks what
// lies between their common prefix and suffix.
void markChangedCharacters(const VisualDiff& oldSide, const VisualDiff& newSide, Highlights& oldMarks,
                           Highlights& newMarks)
{
    // Both renderings must come from the same diff: this list serves both, and hunk and block
    // positions of the old side are used on the new side without a check.
    const QStringList& lines = oldSide.node->lines;
    for (size_t c = 0; c < oldSide.visualChunks.size(); ++c) {
        const VisualChunk& oldChunk = oldSide.visualChunks[c];
        const VisualChunk& newChunk = newSide.visualChunks[c];
        for (size_t s = 0; s < oldChunk.visualSubChunks.size(); ++s) {
            const IndexRange deleted = oldChunk.visualSubChunks[s].deletedLines;
            const IndexRange added = newChunk.visualSubChunks[s].addedLines;
            // Differing counts give no clear pairing, so such rows get no marks and are styled as
            // a whole.
            if (deleted.isEmpty() || deleted.size() != added.size())
                continue;
            for (qint64 k = 0; k < deleted.size(); ++k) {
                const VisualLine& from = oldChunk.visualLines[size_t(deleted.start + k)];
                const VisualLine& to = newChunk.visualLines[size_t(added.start + k)];
                const QStringView a = lines[*from.nodeIndex];
                const QStringView b = lines[*to.nodeIndex];
                const qsizetype shorter = std::min(a.size(), b.size());
                qsizetype prefix = 0;
                while (prefix < shorter && a[prefix] == b[prefix])
                    ++prefix;
                qsizetype suffix = 0;
                // The limit keeps the suffix from running into the prefix. For "aa\n" and "aaa\n"
                // the prefix is 2 and the suffix may be 1 at most, giving an empty old mark and a
                // new mark on the third a. Without it the suffix would grow to 3 and the old mark
                // would end before it starts.
                while (suffix < shorter - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
                    ++suffix;
                oldMarks[size_t(from.lineNumber)] = {from.charRange.start + prefix, from.charRange.end - suffix};
                newMarks[size_t(to.lineNumber)] = {to.charRange.start + prefix, to.charRange.end - suffix};
            }
        }
    }
}

std::vector<DiffStyleSpan> styleSpans(const VisualDiff& visualDiff, const Highlights& marks)
{
    // Spans come out in text order and do not overlap, because headers and rows are visited as
    // they lie in the text.
    std::vector<DiffStyleSpan> spans;
    auto add = [&](IndexRange range, DiffStyle style) {
        // Drops the empty pieces that arise from a missing mode header or from a mark touching an
        // edge of its row.
        if (!range.isEmpty())
            spans.push_back({range, style});
    };
    add(visualDiff.headerCharRange, DiffStyle::serviceLine);
    for (const VisualChunk& chunk : visualDiff.visualChunks) {
        if (chunk.headerCharRange)
            add(*chunk.headerCharRange, DiffStyle::serviceLine);
        for (const VisualLine& line : chunk.visualLines) {
            switch (line.type) {
            case Type::context:
                break;
            case Type::alignment:
                add(line.charRange, DiffStyle::alignmentLine);
                break;
            case Type::pragma:
                add(line.charRange, DiffStyle::serviceLine);
                break;
            case Type::deleted:
            case Type::added: {
                const bool deleted = line.type == Type::deleted;
                const DiffStyle row = deleted ? DiffStyle::removedLine : DiffStyle::addedLine;
                const IndexRange mark = marks[size_t(line.lineNumber)];
                // Empty for an unpaired row, and also for a paired one that merely lacks text its
                // partner has; the row then gets one plain span.
                if (mark.isEmpty()) {
                    add(line.charRange, row);
                    break;
                }
                // Splits the row around its mark: a row [10, 20) with mark [14, 16) gives [10,
                // 14), [14, 16) and [16, 20), the middle one in the stronger style.
                add({line.charRange.start, mark.start}, row);
                add(mark, deleted ? DiffStyle::removedRange : DiffStyle::addedRange);
                add({mark.end, line.charRange.end}, row);
                break;
            }
            }
        }
    }
    return spans;
}

RenderedDiffText renderText(const DiffPtr& diff, DiffViewMode mode, bool entireFile, VisualDiff::Location location)
{
    TextBuilder builder(*diff, mode, entireFile);
    RenderedDiffText result;
    // Has to run before takeText, which hands over the text that this call builds.
    result.visualDiff = builder.render(diff, location);
    result.text = builder.takeText();
    return result;
}

} // namespace

RenderedDiffText VisualDiffRenderer::unified(const DiffPtr& diff, bool entireFile, VisualDiff::Location location)
{
    RenderedDiffText result = renderText(diff, DiffViewMode::split, entireFile, location);
    Highlights marks(size_t(result.visualDiff.lineCount));
    // The unified text holds both kinds of rows, so it serves as both sides. One list of marks is
    // enough, because a deleted and an added row never share a row number.
    markChangedCharacters(result.visualDiff, result.visualDiff, marks, marks);
    result.spans = styleSpans(result.visualDiff, marks);
    return result;
}

std::pair<RenderedDiffText, RenderedDiffText> VisualDiffRenderer::sideBySide(const DiffPtr& diff, bool entireFile,
                                                                             VisualDiff::Location location)
{
    RenderedDiffText oldSide = renderText(diff, DiffViewMode::sideBySideOld, entireFile, location);
    RenderedDiffText newSide = renderText(diff, DiffViewMode::sideBySideNew, entireFile, location);
    Highlights oldMarks(size_t(oldSide.visualDiff.lineCount));
    Highlights newMarks(size_t(newSide.visualDiff.lineCount));
    // Needs both texts rendered, as deleted rows exist just in the old one and added rows just in
    // the new one. Positions differ between the sides, hence a list of marks for each.
    markChangedCharacters(oldSide.visualDiff, newSide.visualDiff, oldMarks, newMarks);
    oldSide.spans = styleSpans(oldSide.visualDiff, oldMarks);
    newSide.spans = styleSpans(newSide.visualDiff, newMarks);
    return {std::move(oldSide), std::move(newSide)};
}

} // namespace krel
