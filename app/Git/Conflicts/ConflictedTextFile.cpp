/*
 * Turns a conflicted file into an editable conflict model and the model back into bytes. `load`
 * measures the working file, has git write a combined diff with enough context to cover it, picks
 * an encoding from the diff's bytes and gives the text to the parser. `resolve` goes the other
 * way: `mergedText` renders the model, `mergedBytes` encodes it with the encoding `load` picked,
 * and the merge command writes the result.
 */
#include "Git/Conflicts/ConflictedTextFile.h"

#include "Git/Repository/LiteralPathspecs.h"
#include "Git/Commands/Merge/Merge.h"
#include "Git/Conflicts/MergeConflictParser.h"
#include "Git/Conflicts/MergeConflictView.h"
#include "Git/Repository/GitModule.h"
#include "Runs/GitRequest.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QUtf8StringView>

#include <algorithm>

namespace krel {

using krel::ResultError;

namespace {

// The least context asked for; a file of 25000 lines gets 25000 instead.
constexpr qsizetype minimumContext = 10000;

krel::GitResult<QByteArray> gitBytes(const GitModule& gitModule, const QStringList& arguments,
                                     const krel::RunOptions& options)
{
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    request.command = arguments;
    // The caller's options are kept except for the output and the silence. Raw bytes are needed
    // because `load` can choose the encoding only after seeing them.
    krel::RunOptions run = options;
    run.out = krel::StreamOutput::bytes();
    run.silent = true;
    const auto response = request.run(run);
    if (!response.ok())
        return response.error();
    return response.value().stdoutData;
}

// A stage git could not show (the side deleted the file) counts as ending with a line feed.
bool stageLacksFinalNewline(const GitModule& gitModule, const QString& path, int stage,
                            const krel::RunOptions& options)
{
    // `:2:src/a.txt` names the blob at stage 2 of that path in the index.
    const auto blob = gitBytes(gitModule,
                               {QStringLiteral("cat-file"), QStringLiteral("blob"),
                                QStringLiteral(":%1:%2").arg(stage).arg(path)},
                               options);
    return blob.ok() && !blob.value().isEmpty() && !blob.value().endsWith('\n');
}

} // namespace

// The `-c` pairs before `diff` are settings for this run, the one after it asks for the combined
// format. The settings and the `--no-` options keep the user's configuration from changing what
// the parser gets: names stay unescaped, empty context lines keep their leading blanks, and no
// colours, external diff or text conversion come in.
QStringList ConflictedTextFile::diffArguments(const QString& path, qsizetype workingFileLines)
{
    // -c, not git's default --cc: --cc leaves out a hunk that takes one side whole, which is
    // what a file resolved by hand often is.
    return literalPathspecs({QStringLiteral("-c"),
            QStringLiteral("core.quotepath=false"),
            QStringLiteral("-c"),
            QStringLiteral("diff.suppressBlankEmpty=false"),
            QStringLiteral("--no-pager"),
            QStringLiteral("diff"),
            QStringLiteral("--no-color"),
            QStringLiteral("--no-ext-diff"),
            QStringLiteral("--no-textconv"),
            QStringLiteral("-c"),
            QStringLiteral("--unified=%1").arg(std::max(minimumContext, workingFileLines)),
            QStringLiteral("--"),
            path});
}

krel::GitResult<ConflictedTextFile> ConflictedTextFile::load(const GitModule& gitModule, const ChangedFile& changedFile,
                                                             const krel::RunOptions& options)
{
    const QString path = changedFile.path();
    QFile file(QDir(gitModule.workTree()).filePath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        logError("Cannot read '" + path + "': " + file.errorString());
        return ResultError(ResultError::Kind::generic, "Cannot read '" + path + "': " + file.errorString());
    }
    const QByteArray working = file.readAll();
    const bool noNewLine = !working.isEmpty() && !working.endsWith('\n');
    // Text after the last line feed is a line too: "a\nb" has one line feed and counts 2, "a\nb\n"
    // also counts 2, and an empty file counts 0.
    const qsizetype workingLines = working.count('\n') + (noNewLine ? 1 : 0);

    const auto diff = gitBytes(gitModule, diffArguments(path, workingLines), options);
    if (!diff.ok()) {
        logError("Cannot read the diff of '" + path + "': " + diff.error().description());
        return diff.error();
    }
    ConflictedTextFile loaded;
    const QByteArray& bytes = diff.value();
    // One invalid sequence switches the whole text to Latin 1. There each byte has a character of
    // its own, so unchanged text turns back into the same bytes.
    const bool utf8 = QUtf8StringView(bytes.constData(), bytes.size()).isValidUtf8();
    loaded.encoding = utf8 ? Encoding::utf8 : Encoding::latin1;
    const QString text = utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);

    loaded.mergeConflict = MergeConflictParser().parse(path, text, noNewLine, workingLines);
    if (!loaded.mergeConflict) {
        logError("cannot parse merge conflict for '" + path + "'");
        return ResultError(ResultError::Kind::parseError, "Cannot read the conflicts of '" + path + "'");
    }
    // Edits can leave a conflict at the end later on: only lines both sides share rule it out.
    const auto& chunks = loaded.mergeConflict->chunks;
    if (!chunks.isEmpty() && !dynamic_cast<const MergeConflict::ContextChunk*>(chunks.last().get())) {
        // Stage 2 is the local side and stage 3 the remote one. Each check is another git run,
        // made only when the file ends in something other than shared lines.
        loaded.mergeConflict->localLacksFinalNewline = stageLacksFinalNewline(gitModule, path, 2, options);
        loaded.mergeConflict->remoteLacksFinalNewline = stageLacksFinalNewline(gitModule, path, 3, options);
    }
    return loaded;
}

QString ConflictedTextFile::mergedText() const
{
    // Rendered anew on each call, so the text follows the model's present state.
    return MergeConflictView(mergeConflict, MergeConflictPart::merged, false).text();
}

krel::GitResult<QByteArray> ConflictedTextFile::mergedBytes() const
{
    const QString text = mergedText();
    // UTF-8 can store whatever was typed. Latin 1 ends at U+00FF: "é" (U+00E9) fits into one byte,
    // "€" (U+20AC) does not and makes the call fail.
    if (encoding == Encoding::utf8)
        return text.toUtf8();
    // Traded for "?" a character would be lost; the user gets to change it instead.
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xFF; }))
        return ResultError(ResultError::Kind::generic,
                           "The merged text of '" + mergeConflict->filepath +
                               "' holds characters that its encoding, ISO Latin 1, cannot store.");
    return text.toLatin1();
}

krel::GitResult<std::monostate> ConflictedTextFile::resolve(const GitModule& gitModule,
                                                            const ChangedFile& changedFile) const
{
    // Encoding comes before writing, so a text that cannot be stored leaves the conflicted file as
    // it is.
    const auto bytes = mergedBytes();
    if (!bytes.ok())
        return bytes.error();
    return git::merge::resolveWithBytes(gitModule, changedFile, bytes.value());
}

} // namespace krel
