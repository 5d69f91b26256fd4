#pragma once

#include "Git/Conflicts/MergeConflict.h"

#include <QList>
#include <QString>

#include <memory>

namespace krel {

// One pane's text over the conflict model (local, remote or merged), with the place of every
// chunk and row, and the edits of the merged pane. Offsets are UTF-16 code units, ranges
// half-open, rows counted from 0. After a choice within one chunk that chunk is built again;
// after an edit the caller builds the views again.
class MergeConflictView {
public:
    // The theme format a row is drawn with.
    enum class RowFormat : uint8_t {
        plain,
        mergeLocalLine,
        mergeRemoteLine,
        mergeRemovedLine,
        mergeAddedLine,
        mergeUnmergedLine,
        diffAlignmentLine,
    };
    static QString formatName(RowFormat format);

    struct Line {
        qsizetype start = 0;
        qsizetype length = 0;
        qsizetype lineNumber = 0;
        // The model line shown; none for an alignment row.
        MergeConflict::LinePtr origin = {};
        RowFormat format = RowFormat::plain;

        qsizetype end() const { return start + length; }
    };

    struct Chunk {
        MergeConflict::ChunkPtr origin;
        QList<Line> lines;
        QList<Line> alignmentLines;
        qsizetype start = 0;
        qsizetype length = 0;
        qsizetype firstRow = 0;
        qsizetype rowEnd = 0;

        qsizetype end() const { return start + length; }
        // Take or drop every selectable line this chunk shows.
        void selectAllLines() const;
        void deselectAllLines() const;
    };

    // Where a rebuilt chunk changed the text: `removed` characters from `start` gave way to `inserted` ones.
    struct Splice {
        qsizetype start = 0;
        qsizetype removed = 0;
        qsizetype inserted = 0;
    };

    MergeConflictView(std::shared_ptr<MergeConflict> mergeConflict, MergeConflictPart viewMode, bool alignRows);

    // Builds one chunk again from the model; the chunks after it keep their rows and move.
    Splice rebuildChunk(qsizetype index);

    const QString& text() const { return text_; }
    const QList<Chunk>& chunks() const { return chunks_; }
    MergeConflictPart viewMode() const { return viewMode_; }
    const std::shared_ptr<MergeConflict>& mergeConflict() const { return mergeConflict_; }

    // Rows of model lines whose text meets first...last (closed), in text order.
    QList<const Line*> lines(qsizetype first, qsizetype last) const;
    bool hasAlignmentLine(qsizetype first, qsizetype last) const;
    const Line* line(qsizetype at) const;

    // Edits of the merged pane, taken back into the model.
    void removeRange(qsizetype from, qsizetype to);
    void insert(qsizetype at, const QString& string);
    // A change widened so that no end falls inside a CR LF: the break is kept or removed whole.
    std::pair<qsizetype, qsizetype> wholeLineBreaks(qsizetype from, qsizetype to) const;
    // Typed or pasted text with its line breaks made those of the line at `at`, or of the file.
    QString withLineBreaksAt(qsizetype at, const QString& string) const;

    static constexpr QStringView emptySidePlaceholder = u"--- empty ---\n";
    static constexpr QStringView conflictPlaceholder = u"--- Merge Conflict ---\n";

private:
    template <typename Visit>
    void forRowsMeeting(qsizetype first, qsizetype last, bool alignment, Visit visit) const;
    template <typename Visit>
    void forShownLines(const MergeConflict::Chunk& origin, Visit visit) const;
    qsizetype reservedLength(const MergeConflict::Chunk& origin) const;
    // Appends the chunk's text to `out`, which starts at `offset` of the pane's text.
    Chunk renderChunk(const MergeConflict::ChunkPtr& origin, qsizetype& row, QString& out, qsizetype offset) const;
    void dropFinalLineFeed();
    void appendTypedLine(const QString& string);
    // The break of the row's own line, else the file's.
    QString lineBreakAt(const Line& row) const;

    std::shared_ptr<MergeConflict> mergeConflict_;
    MergeConflictPart viewMode_;
    bool alignRows_;
    bool droppedFinalLineFeed_ = false;
    QString text_;
    QList<Chunk> chunks_;
};

} // namespace krel
