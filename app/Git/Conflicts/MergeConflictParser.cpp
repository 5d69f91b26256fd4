/*
 * Turns the tokens of a combined diff with conflict markers into the chunks of a MergeConflict.
 * parse walks the token list with one cursor that it shares with the chunk parsers; parseChunk
 * picks the parser from the token it finds. Each parser takes as many tokens as belong together
 * and leaves the cursor on the last one, because the loop in parse steps on by itself. A null
 * chunk gives up the whole parse, so callers get a complete conflict or nullptr.
 */
#include "Git/Conflicts/MergeConflictParser.h"

#include "platform/Log.h"

#include <QRegularExpression>

namespace krel {

using Kind = MergeToken::Kind;
using Part = MergeConflictPart;

namespace {

// Both selects the chunk parser and ends the loops of the context and change parsers, which keeps
// shared and changed lines in separate chunks.
bool isPlainContext(const MergeToken& token)
{
    return token.kind == Kind::context && token.remote == ContextType::none && token.local == ContextType::none;
}

} // namespace

std::shared_ptr<MergeConflict> MergeConflictParser::parse(const QString& filepath, const QString& input,
                                                          bool noNewLineAtEndOfFile,
                                                          std::optional<qsizetype> workingFileLines) const
{
    const auto tokens = tokenizer.tokenize(input);
    if (!tokens) {
        logError("Cannot create tokens for '" + filepath + "'");
        return nullptr;
    }
    // The chunks hold just what the diff shows, so file lines outside its hunk would be missing
    // from the merged result.
    if (workingFileLines && !coversWholeFile(*tokens, *workingFileLines)) {
        logError(QStringLiteral("The diff of '%1' does not cover its %2 lines in one hunk")
                     .arg(filepath)
                     .arg(*workingFileLines));
        return nullptr;
    }
    QList<MergeConflict::ChunkPtr> chunks;
    // If a context chunk takes tokens 4 to 6, its loop stops at 7 and goes back to 6, and the
    // increment here leads to 7. Without that step back a token would be skipped.
    for (qsizetype cursor = 0; cursor < tokens->size(); ++cursor) {
        auto chunk = parseChunk(*tokens, cursor);
        if (!chunk)
            return nullptr;
        chunks.append(std::move(chunk));
    }
    return std::make_shared<MergeConflict>(filepath, std::move(chunks), noNewLineAtEndOfFile);
}

bool MergeConflictParser::coversWholeFile(const Tokens& tokens, qsizetype workingFileLines)
{
    // "@@@ -a,b -c,d +1,N @@@": the working file's range is the last one.
    static const QRegularExpression header(QStringLiteral("^@@@ (?:-\\d+(?:,\\d+)? ){2}\\+(\\d+)(?:,(\\d+))? @@@"));
    int hunks = 0;
    bool whole = false;
    for (const MergeToken& token : tokens) {
        // Only tokens of kind other are looked at, so a context line whose text begins with "@@@"
        // is not counted as a header.
        if (token.kind != Kind::other || !token.text.startsWith(QLatin1String("@@@")))
            continue;
        ++hunks;
        const auto match = header.match(token.text);
        if (!match.hasMatch())
            return false;
        const qsizetype first = match.captured(1).toLongLong();
        const qsizetype count = match.hasCaptured(2) ? match.captured(2).toLongLong() : 1;
        // "+1,7" covers a file of 7 lines, and "+1" without a count covers one line. An empty file
        // has the range "+0,0", hence the second case.
        whole = count == workingFileLines && (first == 1 || (count == 0 && first == 0));
    }
    if (hunks == 0)
        return workingFileLines == 0;
    // whole reflects just the last header, so the hunk count is needed too: with two hunks the
    // answer is no, whatever their ranges.
    return hunks == 1 && whole;
}

MergeConflict::ChunkPtr MergeConflictParser::parseChunk(const Tokens& tokens, qsizetype& cursor) const
{
    while (cursor < tokens.size() && tokens[cursor].kind == Kind::other)
        ++cursor;
    if (cursor >= tokens.size())
        return nullptr;
    const MergeToken& token = tokens[cursor];
    switch (token.kind) {
    case Kind::conflictStart:
        return parseConflictChunk(tokens, cursor);
    case Kind::context:
        return isPlainContext(token) ? parseContextChunk(tokens, cursor) : parseChangeChunk(tokens, cursor);
    // Separators, base markers and conflict ends belong inside a conflict, where
    // parseConflictChunk consumes them; meeting one here stops the parse.
    default:
        logError("Unexpected token '" + token.description() + "'");
        return nullptr;
    }
}

MergeConflict::ChunkPtr MergeConflictParser::parseContextChunk(const Tokens& tokens, qsizetype& cursor) const
{
    QList<MergeConflict::LinePtr> lines;
    for (; cursor < tokens.size() && isPlainContext(tokens[cursor]); ++cursor)
        lines.append(std::make_shared<MergeConflict::Line>(ContextType::none, tokens[cursor].text));
    if (lines.isEmpty()) {
        logError("Unexpected call of parseContextChunk");
        return nullptr;
    }
    --cursor; // rests on the last line taken
    return MergeConflict::ContextChunk::make(std::move(lines));
}

MergeConflict::ChunkPtr MergeConflictParser::parseChangeChunk(const Tokens& tokens, qsizetype& cursor) const
{
    QList<MergeConflict::SelectableLinePtr> localLines;
    QList<MergeConflict::SelectableLinePtr> remoteLines;
    for (; cursor < tokens.size(); ++cursor) {
        const MergeToken& token = tokens[cursor];
        if (token.kind != Kind::context || isPlainContext(token))
            break;
        // The order of the tests matters. A line added for both sides matches here first and is
        // listed once, as local, so it enters the result once. A line marked removed for remote is
        // shown on the local side, and one marked removed for local alone on the remote side.
        if (token.local == ContextType::add)
            localLines.append(std::make_shared<MergeConflict::SelectableLine>(Part::local, ContextType::add, token.text));
        else if (token.remote == ContextType::remove)
            localLines.append(
                std::make_shared<MergeConflict::SelectableLine>(Part::local, ContextType::remove, token.text));
        else if (token.local == ContextType::remove)
            remoteLines.append(
                std::make_shared<MergeConflict::SelectableLine>(Part::remote, ContextType::remove, token.text));
        else
            remoteLines.append(
                std::make_shared<MergeConflict::SelectableLine>(Part::remote, ContextType::add, token.text));
    }
    if (localLines.isEmpty() && remoteLines.isEmpty()) {
        logError("Unexpected call of parseChangeChunk");
        return nullptr;
    }
    --cursor;
    // Preselecting takes the added lines into the result. A removed "x" and an added "y" give "y",
    // with "x" left to choose.
    return MergeConflict::ChangeChunk::make(std::move(remoteLines), std::move(localLines), true);
}

MergeConflict::ChunkPtr MergeConflictParser::parseConflictChunk(const Tokens& tokens, qsizetype& cursor) const
{
    QList<MergeConflict::SelectableLinePtr> localLines;
    QList<MergeConflict::SelectableLinePtr> remoteLines;
    QString localName;
    bool separatorSeen = false;
    bool inBase = false;
    const auto fail = [](const char* what) {
        logError(QStringLiteral("Conflict parsing error. Unexpected %1").arg(QLatin1String(what)));
        return nullptr;
    };
    for (; cursor < tokens.size(); ++cursor) {
        const MergeToken& token = tokens[cursor];
        switch (token.kind) {
        case Kind::conflictStart:
            // The cursor enters on the start marker with both lists empty; a second start after
            // lines were collected is an error.
            if (!localLines.isEmpty() || !remoteLines.isEmpty())
                return fail("conflict start");
            localName = token.text.trimmed();
            break;
        case Kind::context:
            // Lines after the separator are remote, and lines before it local unless they lie in
            // the base section. separatorSeen is tested first, so inBase no longer matters once
            // the separator has passed. A line marked removed for the opposite side goes into
            // neither list.
            if (separatorSeen) {
                if (token.local != ContextType::remove)
                    remoteLines.append(
                        std::make_shared<MergeConflict::SelectableLine>(Part::remote, token.remote, token.text));
            } else if (!inBase && token.remote != ContextType::remove) {
                localLines.append(std::make_shared<MergeConflict::SelectableLine>(Part::local, token.local, token.text));
            }
            break;
        case Kind::baseStart:
            if (!remoteLines.isEmpty() || separatorSeen)
                return fail("base start");
            inBase = true;
            break;
        case Kind::baseEnd:
            inBase = false;
            break;
        case Kind::conflictSeparator:
            if (!remoteLines.isEmpty() || separatorSeen)
                return fail("conflict separator");
            // The placeholder gives an empty side something to select, so that choosing it makes
            // the result non-empty and resolves the conflict.
            if (localLines.isEmpty())
                localLines.append(std::make_shared<MergeConflict::EmptyLine>(Part::local));
            separatorSeen = true;
            break;
        case Kind::other:
            break;
        case Kind::conflictEnd:
            if (localLines.isEmpty() && remoteLines.isEmpty())
                return fail("conflict end");
            if (remoteLines.isEmpty())
                remoteLines.append(std::make_shared<MergeConflict::EmptyLine>(Part::remote));
            // The cursor already rests on the end marker, so no step back is needed. Remote comes
            // before local in both pairs; the types match, so the compiler would not notice a
            // swap.
            return MergeConflict::ConflictChunk::make(std::move(remoteLines), std::move(localLines),
                                                      token.text.trimmed(), localName);
        }
    }
    // When the tokens run out before an end marker, the collected lines still form a conflict,
    // with an empty remote name.
    return MergeConflict::ConflictChunk::make(std::move(remoteLines), std::move(localLines), QString(), localName);
}

} // namespace krel
