#pragma once

#include "Git/Conflicts/MergeToken.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace krel {

// The panes of the merger.
enum class MergeConflictPart : uint8_t { local, remote, merged };

// One conflicted text file as the merger sees it: chunks of shared lines, of changes git merged
// by itself and of conflicts, each with the lines chosen for the merged file. Lines are shared
// between a chunk's side lists and its result and compared by identity.
class MergeConflict {
public:
    class Chunk;
    class Line;
    class SelectableLine;
    class EmptyLine;
    class ContextChunk;
    class ChangeChunk;
    class ConflictChunk;
    using LinePtr = std::shared_ptr<Line>;
    using SelectableLinePtr = std::shared_ptr<SelectableLine>;
    using ChunkPtr = std::shared_ptr<Chunk>;

    MergeConflict(QString filepath, QList<ChunkPtr> chunks, bool noNewLineAtEndOfFile)
        : filepath(std::move(filepath)), chunks(std::move(chunks)), noNewLineAtEndOfFile(noNewLineAtEndOfFile)
    {
    }

    const QString filepath;
    const bool isMinified = false;
    const QList<ChunkPtr> chunks;
    // The working file does not end with a line feed.
    const bool noNewLineAtEndOfFile;
    // The sides' stages lack a final line feed; they decide when a conflict ends the file.
    bool localLacksFinalNewline = false;
    bool remoteLacksFinalNewline = false;

    // Whether the pane's text, and for the merged pane the file, ends without its last line feed.
    bool dropsFinalLineFeed(MergeConflictPart part) const;
    // Every conflict has something chosen or typed.
    bool isResolved() const;
    // The conflict that ends the file, when one does (trailing lines that only a side had do not count).
    const ConflictChunk* endingConflict() const;
    // The file's line break: CR LF when its first line that ends in a break ends in one, else LF.
    QString lineBreak() const;
    // The break a line's text ends with, LF or CR LF; empty for none.
    static QString lineBreakOf(const QString& text);
};

class MergeConflict::Line : public std::enable_shared_from_this<Line> {
public:
    Line(ContextType changeType, QString originalString)
        : changeType(changeType), originalString(std::move(originalString))
    {
    }
    virtual ~Line() = default;

    std::weak_ptr<Chunk> parentChunk;
    const ContextType changeType;
    QString originalString;
    std::optional<QString> customString;

    const QString& text() const { return customString ? *customString : originalString; }

    // Leaves the parent's result, losing any edit; the selection is the caller's.
    void removeFromParentChunk();
    // Appends the other line's text to this one's and takes the other line out of the result.
    void meldWith(Line& other);
    // UTF-16 offsets of the current text; a line left with no text leaves the result.
    void removeSubrange(qsizetype from, qsizetype to);
    // Inserts `string` at a UTF-16 offset (up to the text's length). When a line break then
    // comes before the end, the line keeps the text up to it and the rest comes back as a new
    // plain line without parent, for the caller to place.
    LinePtr insert(const QString& string, qsizetype at);

    // Takes a selected line out of the result and forgets the selection; plain lines only leave.
    void leaveResult();
};

class MergeConflict::SelectableLine : public Line {
public:
    SelectableLine(MergeConflictPart viewMode, ContextType changeType, QString originalString)
        : Line(changeType, std::move(originalString)), viewMode(viewMode)
    {
    }

    const MergeConflictPart viewMode;
    bool isSelected = false;

    void select();
};

// Stands for an empty side of a conflict.
class MergeConflict::EmptyLine : public SelectableLine {
public:
    explicit EmptyLine(MergeConflictPart viewMode) : SelectableLine(viewMode, ContextType::none, QString()) {}
};

class MergeConflict::Chunk : public std::enable_shared_from_this<Chunk> {
public:
    virtual ~Chunk() = default;
    // The lines this chunk gives the merged file: its own lines and lines typed into it.
    QList<LinePtr> resultLines;
    // Rows needed to be equally tall in all three panes.
    virtual qsizetype rowCount() const { return 0; }

protected:
    Chunk() = default;
    void adopt(const LinePtr& line) { line->parentChunk = weak_from_this(); }
};

class MergeConflict::ContextChunk : public Chunk {
public:
    static std::shared_ptr<ContextChunk> make(QList<LinePtr> lines);
    const QList<LinePtr>& lines() const { return lines_; }
    qsizetype rowCount() const override;

private:
    QList<LinePtr> lines_;
};

class MergeConflict::ChangeChunk : public Chunk {
public:
    // `selectAddedLines` takes git's own merge of the region as the result.
    static std::shared_ptr<ChangeChunk> make(QList<SelectableLinePtr> remoteLines, QList<SelectableLinePtr> localLines,
                                             bool selectAddedLines);
    const QList<SelectableLinePtr>& remoteLines() const { return remoteLines_; }
    const QList<SelectableLinePtr>& localLines() const { return localLines_; }
    qsizetype rowCount() const override;

protected:
    void setLines(QList<SelectableLinePtr> remoteLines, QList<SelectableLinePtr> localLines);

private:
    QList<SelectableLinePtr> remoteLines_;
    QList<SelectableLinePtr> localLines_;
};

class MergeConflict::ConflictChunk : public ChangeChunk {
public:
    // Nothing is chosen: the conflict starts unresolved.
    static std::shared_ptr<ConflictChunk> make(QList<SelectableLinePtr> remoteLines,
                                               QList<SelectableLinePtr> localLines, QString remoteName,
                                               QString localName);
    QString remoteName;
    QString localName;

    // Typed lines stay.
    void deselectAllLines();
};

} // namespace krel
