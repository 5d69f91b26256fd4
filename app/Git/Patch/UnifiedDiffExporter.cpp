/*
 * Rebuilds git's unified-diff text from a Diff by appending to one QString that is passed by
 * reference through the private steps. extractFile writes a header and then the hunks, or, for a
 * diff that changes the file's type, a removal followed by a creation. The text of the lines is
 * copied from diff.lines by the ranges in each SubChunk, so those ranges must index that list.
 * exportString returns the text as it is, while exportData adds a trailer and encodes it.
 */
#include "Git/Patch/UnifiedDiffExporter.h"

#include "Git/Patch/QuotedPath.h"
#include "platform/Log.h"
#include "platform/StringHelper.h"

#include <QStringEncoder>

namespace krel {

namespace {

constexpr qsizetype reservedContext = 1024;

// A missing mode is written as a regular file's. The value is printed in base 10 and padded to six
// digits, so 40000 becomes "040000".
QString mode(const std::optional<FileMode>& mode)
{
    return QStringLiteral("%1").arg(mode.value_or(FileMode{FileMode::regular}).rawValue, 6, 10, QLatin1Char('0'));
}

QString path(const char* prefix, const QString& name)
{
    return QuotedPath::quoteIfNeeded(QLatin1String(prefix) + name);
}

// No line end is added, so the entries of diff.lines have to bring their own.
void appendLines(QString& ctx, QChar marker, const QStringList& lines, const LineRange& range)
{
    for (qint64 i = range.start; i < range.end; ++i) {
        ctx += marker;
        ctx += lines[i];
    }
}

// A group emptied by a selection can still carry its flag; without a line above it the marker
// would qualify the wrong one.
void appendNoNewLineMarker(QString& ctx, bool flagged, const LineRange& range)
{
    if (flagged && !range.isEmpty())
        ctx += QLatin1String("\\ No newline at end of file\n");
}

// The removal's hunks have no new side, the creation's no old one.
Diff typeChangePart(const Diff& diff, bool removal)
{
    Diff part = diff;
    (removal ? part.newFilepath : part.oldFilepath).reset();
    (removal ? part.newFileMode : part.oldFileMode).reset();
    (removal ? part.dstObject : part.srcObject).reset();
    // A hunk "-1,3 +0,0" stays in the removal and "-0,0 +1,2" in the creation.
    std::erase_if(part.chunks, [removal](const Chunk& chunk) { return (removal ? chunk.toLength : chunk.fromLength) != 0; });
    return part;
}

} // namespace

QString UnifiedDiffExporter::exportString(const Diff& diff)
{
    QString ctx;
    ctx.reserve(reservedContext);
    extractFile(diff, ctx, !diff.oldFileMode);
    return ctx;
}

void UnifiedDiffExporter::extractFile(const Diff& diff, QString& ctx, bool showFileIndex)
{
    if (!diff.changesType()) {
        extractHeader(diff, ctx, showFileIndex);
        extractChunks(diff, ctx);
        return;
    }
    // The removal comes first so that the path is free when the creation is applied. Both headers
    // show their mode lines whatever the caller asked for, since these state the deletion and the
    // new file's mode.
    for (bool removal : {true, false}) {
        const Diff part = typeChangePart(diff, removal);
        if (part.chunks.empty())
            continue;
        extractHeader(part, ctx, true);
        extractChunks(part, ctx);
    }
}

std::optional<QByteArray> UnifiedDiffExporter::exportData(const Diff& diff)
{
    QString ctx;
    ctx.reserve(reservedContext);
    extractFile(diff, ctx, true);
    ctx += QLatin1String("--\n");
    ctx += krel::StringHelper::userAgentString();
    QStringEncoder encoder(diff.bytesAsLatin1 ? QStringEncoder::Latin1 : QStringEncoder::Utf8,
                           QStringEncoder::Flag::Stateless);
    // The conversion runs on this assignment, so hasError() has to be asked after it. Latin-1
    // fails on a character above U+00FF, UTF-8 on an unpaired surrogate.
    QByteArray data = encoder(ctx);
    if (encoder.hasError())
        return std::nullopt;
    return data;
}

void UnifiedDiffExporter::extractHeader(const Diff& diff, QString& ctx, bool showFileIndex)
{
    const auto& oldPath = diff.oldFilepath;
    const auto& newPath = diff.newFilepath;
    if (!oldPath && !newPath) {
        logError(QStringLiteral("OldFileName and NewFileName in Diff are not defined."));
    } else {
        // This line never names /dev/null: a missing side borrows the other's name, so a new
        // "x.txt" gives "a/x.txt b/x.txt".
        ctx += QLatin1String("diff --git ") + path("a/", oldPath ? *oldPath : *newPath) + u' ' +
               path("b/", newPath ? *newPath : *oldPath) + u'\n';
    }
    if (showFileIndex) {
        // The real mode of a new file: a fixed one would drop the executable bit of a staged script.
        if (!oldPath)
            ctx += QLatin1String("new file mode ") + mode(diff.newFileMode) + u'\n';
        if (!newPath)
            ctx += QLatin1String("deleted file mode ") + mode(diff.oldFileMode) + u'\n';
        const bool bothModes = diff.oldFileMode && diff.newFileMode;
        // git prints no index line for a change of mode alone; the mode lines still carry it.
        if (bothModes && ((diff.srcObject && diff.dstObject) || diff.oldFileMode != diff.newFileMode)) {
            ctx += QLatin1String("old mode ") + mode(diff.oldFileMode) + u'\n';
            ctx += QLatin1String("new mode ") + mode(diff.newFileMode) + u'\n';
        }
        // With both modes the lines above already carry them, so the index line ends after the
        // ids; with a single mode it ends in that mode. The parts of a type change lack one id
        // each and get no index line.
        if (diff.srcObject && diff.dstObject) {
            const QString objects = QLatin1String("index ") + *diff.srcObject + QLatin1String("..") + *diff.dstObject;
            if (bothModes)
                ctx += objects + u'\n';
            else if (diff.oldFileMode || diff.newFileMode)
                ctx += objects + u' ' + mode(diff.oldFileMode ? diff.oldFileMode : diff.newFileMode) + u'\n';
        }
    }
    ctx += oldPath ? QLatin1String("--- ") + path("a/", *oldPath) + u'\n' : QStringLiteral("--- /dev/null\n");
    ctx += newPath ? QLatin1String("+++ ") + path("b/", *newPath) + u'\n' : QStringLiteral("+++ /dev/null\n");
}

void UnifiedDiffExporter::extractChunks(const Diff& diff, QString& ctx)
{
    using Flag = SubChunk::NoNewLineAtEndOfFile;
    for (const auto& chunk : diff.chunks) {
        // The counts come from the record and are not recounted from the ranges, so code that
        // reduces a diff must keep the two in step.
        ctx += QStringLiteral("@@ -%1,%2 +%3,%4 @@\n")
                   .arg(chunk.fromStart)
                   .arg(chunk.fromLength)
                   .arg(chunk.toStart)
                   .arg(chunk.toLength);
        for (const auto& sub : chunk.subChunks) {
            appendLines(ctx, u' ', diff.lines, sub.preContext);
            appendLines(ctx, u'-', diff.lines, sub.deleted);
            // The marker speaks of the line just above it, so it has to follow its own group at
            // once, before the added lines begin.
            appendNoNewLineMarker(ctx, sub.noNewLineAtEndOfFile.contains(Flag::deleted), sub.deleted);
            appendLines(ctx, u'+', diff.lines, sub.added);
            appendNoNewLineMarker(ctx, sub.noNewLineAtEndOfFile.contains(Flag::added), sub.added);
            appendLines(ctx, u' ', diff.lines, sub.postContext);
            appendNoNewLineMarker(ctx, sub.noNewLineAtEndOfFile.contains(Flag::postContext), sub.postContext);
        }
    }
}

} // namespace krel
