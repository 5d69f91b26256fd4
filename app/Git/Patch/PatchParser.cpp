/*
 * Turns git's unified diff text into a Patch by encoding it as UTF-8, cutting it into tokens and
 * walking the token list once. A single cursor is handed down from the patch to a file section, a
 * hunk and a block of changes; a step that meets a token it cannot take moves the cursor back by
 * one, so that the caller's own loop step lands on that token. The line texts of a file's hunks
 * gather in one list on its diff, and blocks hold only index ranges into that list. A failure at
 * one level is returned through the levels above it, which ends the parse.
 */
#include "Git/Patch/PatchParser.h"

#include "Git/Patch/QuotedPath.h"
#include "platform/Log.h"

#include <QStringEncoder>
#include <QTextBoundaryFinder>

#include <charconv>

namespace krel {

using krel::ResultError;

namespace {

constexpr qsizetype minifiedLineLength = 10240;

ResultError parseError(const QString& text) { return ResultError(ResultError::Kind::parseError, text); }

QByteArrayView tokenBytes(QByteArrayView input, const BtPatchTokenizer::Token& token)
{
    return input.sliced(token.start, token.end - token.start);
}

// Token bytes are cut at ASCII delimiters of a text that was encoded without error, so they
// always decode.
QString tokenText(QByteArrayView input, const BtPatchTokenizer::Token& token)
{
    return QString::fromUtf8(tokenBytes(input, token));
}

// A header path; git C-quotes names that hold quotes, backslashes or control characters, and the
// tokenizer leaves the quotes just outside the token.
QString pathText(QByteArrayView input, const BtPatchTokenizer::Token& token, qsizetype prefixLength)
{
    // The token starts after the path prefix, so an opening quote stands one byte before that
    // prefix. With the prefix a/ and a token starting at byte 3, the quote is looked for at byte
    // 0. Both quotes must be there, or the bytes are taken literally and a backslash stays a
    // backslash.
    const qsizetype openingQuote = qsizetype(token.start) - prefixLength - 1;
    const bool quoted = openingQuote >= 0 && input[openingQuote] == '"' && token.end < input.size() &&
                        input[token.end] == '"';
    return quoted ? QuotedPath::unquote(tokenBytes(input, token)) : tokenText(input, token);
}

// An optional sign, then decimal digits only, within 64 bits.
std::optional<qint64> readInteger(QByteArrayView bytes)
{
    if (bytes.startsWith('+'))
        bytes = bytes.sliced(1);
    if (bytes.isEmpty() || bytes.startsWith('+'))
        return std::nullopt;
    qint64 value = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    // from_chars stops at the first character that is not a digit, so the end check is what
    // refuses 12a; a value beyond 64 bits comes back as an error code.
    if (error != std::errc() || end != bytes.data() + bytes.size())
        return std::nullopt;
    return value;
}

// A line reaches the limit counted in user-perceived characters; no line shorter in UTF-16
// units can, so only long lines are walked.
bool isMinifiedLine(const QString& line)
{
    if (line.size() < minifiedLineLength)
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        if (++count >= minifiedLineLength)
            return true;
    return false;
}

} // namespace

krel::GitResult<PatchPtr> PatchParser::parse(const QString& text, const QString& srcPrefix,
                                             const QString& dstPrefix) const
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const QByteArray input = encoder(text);
    const QByteArray src = encoder(srcPrefix);
    const QByteArray dst = encoder(dstPrefix);
    // A lone surrogate has no UTF-8 form. Refusing it here is what lets tokenText decode without
    // checking for errors.
    if (encoder.hasError())
        return parseError(QStringLiteral("Failed to decode diff as utf8 string"));
    const auto tokens = BtPatchTokenizer::tokenize(input, src, dst);
    if (!tokens.ok())
        return tokens.error();
    const Tokens& list = tokens.value();
    // Token offsets count bytes, so the prefix lengths are those of the encoded prefixes, not of
    // the QStrings. The view points into the local byte array, which must outlive the walk.
    const Input walked{input, src.size(), dst.size()};
    auto patch = std::make_shared<Patch>();
    for (qsizetype cursor = 0; cursor < qsizetype(list.size()); ++cursor) {
        // Tokens ahead of the first title are passed over, as are those left behind when a section
        // ended on something other than a title.
        if (TokenType(list[cursor].kind) != TokenType::diffHeaderTitle)
            continue;
        auto diff = parseDiff(walked, list, cursor);
        if (!diff.ok())
            return diff.error();
        patch->diffs.push_back(diff.value());
    }
    return PatchPtr(std::move(patch));
}

krel::GitResult<DiffPtr> PatchParser::parseDiff(const Input& input, const Tokens& tokens, qsizetype& cursor) const
{
    // The paths are held back until the section ends, because the mode lines that tell a created
    // or deleted file come after the title.
    std::optional<QString> oldTitlePath, newTitlePath;
    auto diff = std::make_shared<Diff>();
    bool newFile = false, deletedFile = false, binary = false, submodule = false;

    // Reads one mode into the given side. A submodule mode on either side marks the whole diff,
    // and later modes do not clear the mark. The failure is returned for the loop to pass on after
    // its switch.
    auto readMode = [&](const BtPatchTokenizer::Token& token, std::optional<FileMode>& mode,
                        const char* what) -> std::optional<ResultError> {
        const auto value = readInteger(tokenBytes(input.bytes, token));
        if (!value)
            return parseError(QStringLiteral("Cannot parse %1 in '").arg(QLatin1String(what)) +
                              tokenText(input.bytes, token) + u'\'');
        mode = FileMode{*value};
        submodule = submodule || *value == FileMode::submodule;
        return std::nullopt;
    };
    // An object id of another length than 40 is logged but kept as printed, so abbreviated ids do
    // not fail the parse.
    auto object = [&](const BtPatchTokenizer::Token& token) {
        QString text = tokenText(input.bytes, token);
        if (text.size() != 40)
            logWarning("Incomplete object sha in '" + text + "'");
        return text;
    };

    for (++cursor; cursor < qsizetype(tokens.size()); ++cursor) {
        const auto& token = tokens[cursor];
        const auto type = TokenType(token.kind);
        if (endsSection(type)) {
            --cursor;
            break;
        }
        std::optional<ResultError> error;
        switch (type) {
        case TokenType::diffHeaderTitleSrcPath:
            oldTitlePath = pathText(input.bytes, token, input.srcPrefixLength);
            break;
        case TokenType::diffHeaderTitleDstPath:
            newTitlePath = pathText(input.bytes, token, input.dstPrefixLength);
            break;
        case TokenType::diffHeaderIndexSrcObject:
            diff->srcObject = object(token);
            break;
        case TokenType::diffHeaderIndexDstObject:
            diff->dstObject = object(token);
            break;
        case TokenType::diffHeaderIndexFileMode:
            error = readMode(token, diff->oldFileMode, "index file mode");
            // Git puts a mode on the index line only when it did not change, so the one value
            // serves both sides.
            diff->newFileMode = diff->oldFileMode;
            break;
        case TokenType::diffHeaderDeletedFileMode:
            error = readMode(token, diff->oldFileMode, "deleted file mode");
            deletedFile = true;
            break;
        case TokenType::diffHeaderNewFileMode:
            error = readMode(token, diff->newFileMode, "new file mode");
            newFile = true;
            break;
        case TokenType::diffHeaderOldMode:
            error = readMode(token, diff->oldFileMode, "old mode");
            break;
        case TokenType::diffHeaderNewMode:
            error = readMode(token, diff->newFileMode, "new mode");
            break;
        case TokenType::diffHeaderSimilarity:
            // Unlike a mode, a similarity that cannot be read does not fail the parse.
            if (const auto value = readInteger(tokenBytes(input.bytes, token)))
                diff->similarity = value;
            break;
        case TokenType::binaryFilesDiffer:
            binary = true;
            break;
        case TokenType::chunkHeaderTitle: {
            // Every hunk of the file appends to the same line list, so the ranges of a later hunk
            // go on where the earlier one stopped instead of starting at 0.
            auto chunk = parseChunk(input, tokens, diff->lines, cursor);
            if (!chunk.ok())
                return chunk.error();
            diff->chunks.push_back(std::move(chunk.value()));
            break;
        }
        default:
            // Rename and copy lines, the "---" and "+++" lines, text between sections.
            break;
        }
        if (error)
            return *error;
    }
    // Both title paths are required even for a created or deleted file, since git names both sides
    // in the title; the side that does not exist is dropped below.
    if (!oldTitlePath || !newTitlePath)
        return parseError(QStringLiteral("File patch parsing failed! File path not found"));
    // An absent path is how a diff tells that its side does not exist: a created file has no old
    // path and a deleted one no new path. Patch::fileDiff relies on this to recognise a change of
    // type.
    if (newFile) {
        diff->newFilepath = newTitlePath;
    } else {
        diff->oldFilepath = oldTitlePath;
        if (!deletedFile)
            diff->newFilepath = newTitlePath;
    }
    // A submodule mode outranks the binary marker.
    diff->type = submodule ? Diff::FileType::submodule : binary ? Diff::FileType::binary : Diff::FileType::text;
    diff->isMinified = std::any_of(diff->lines.cbegin(), diff->lines.cend(), isMinifiedLine);
    return DiffPtr(std::move(diff));
}

// A hunk title is not listed because parseDiff opens a hunk on it. Added and deleted lines are not
// listed either, so outside a hunk they are skipped and do not end the section.
bool PatchParser::endsSection(TokenType type)
{
    // A second title starts the next section; hunk fields, context lines and markers cannot
    // stand outside a hunk.
    switch (type) {
    case TokenType::diffHeaderTitle:
    case TokenType::chunkHeaderOldStart:
    case TokenType::chunkHeaderOldLength:
    case TokenType::chunkHeaderNewStart:
    case TokenType::chunkHeaderNewLength:
    case TokenType::chunkHeaderContext:
    case TokenType::contextLine:
    case TokenType::pragma:
        return true;
    default:
        return false;
    }
}

// Works in two phases: header fields are read up to the first token that is not one of them, then
// blocks are read while hunk lines follow. Once such a token is met, both start numbers must have
// been seen; the lengths may be missing, as git leaves out a length of 1.
krel::GitResult<Chunk> PatchParser::parseChunk(const Input& input, const Tokens& tokens, QStringList& lines,
                                               qsizetype& cursor) const
{
    Chunk chunk;
    bool oldStartSeen = false, newStartSeen = false;
    auto readNumber = [&](const BtPatchTokenizer::Token& token, qint64& number,
                          const char* what) -> std::optional<ResultError> {
        const auto value = readInteger(tokenBytes(input.bytes, token));
        if (!value)
            return parseError(QStringLiteral("Cannot parse %1 in chunk header:\n").arg(QLatin1String(what)) +
                              tokenText(input.bytes, token));
        number = *value;
        return std::nullopt;
    };

    const qsizetype count = qsizetype(tokens.size());
    bool headerEnded = false;
    for (++cursor; !headerEnded && cursor < count; ++cursor) {
        const auto& token = tokens[cursor];
        std::optional<ResultError> error;
        switch (TokenType(token.kind)) {
        case TokenType::chunkHeaderTitle:
            break;
        case TokenType::chunkHeaderOldStart:
            error = readNumber(token, chunk.fromStart, "old start");
            oldStartSeen = true;
            break;
        case TokenType::chunkHeaderOldLength:
            error = readNumber(token, chunk.fromLength, "old length");
            break;
        case TokenType::chunkHeaderNewStart:
            error = readNumber(token, chunk.toStart, "new start");
            newStartSeen = true;
            break;
        case TokenType::chunkHeaderNewLength:
            error = readNumber(token, chunk.toLength, "new length");
            break;
        case TokenType::chunkHeaderContext:
            if (token.start == token.end)
                logWarning(QStringLiteral("Parsed empty header title"));
            else
                chunk.contextString = tokenText(input.bytes, token);
            break;
        default:
            if (!oldStartSeen || !newStartSeen)
                return parseError(QStringLiteral("Could not parse old length and new length in chunk header"));
            headerEnded = true;
            --cursor; // stay on this token once the loop steps
            break;
        }
        if (error)
            return *error;
    }
    // The header ran to the end of the text: the hunk is what was read.
    if (!headerEnded)
        return chunk;

    // Each pass moves forward: a new block has all its counters at zero, so nothing can close it
    // before it has taken its first line.
    for (; cursor < count; ++cursor) {
        if (!isChunkLine(TokenType(tokens[cursor].kind))) {
            --cursor;
            break;
        }
        chunk.subChunks.push_back(parseSubChunk(input, tokens, lines, cursor));
    }
    return chunk;
}

// The marker for a missing newline is left out, because it belongs to the line before it and
// cannot begin a block.
bool PatchParser::isChunkLine(TokenType type)
{
    return type == TokenType::contextLine || type == TokenType::addedLine || type == TokenType::deletedLine;
}

// Counts the lines of each group while appending their text, then lays the four half-open ranges
// end to end from the first appended line. One context line, one deleted, one added and two
// context lines give 0-1, 1-2, 2-3 and 3-5. A deleted line after that opens the next block at 5
// with an empty leading context, so context between two changes belongs to the earlier block.
SubChunk PatchParser::parseSubChunk(const Input& input, const Tokens& tokens, QStringList& lines,
                                    qsizetype& cursor) const
{
    static constexpr QByteArrayView noNewLine("No newline at end of file");
    const qint64 start = lines.size();
    qint64 pre = 0, deleted = 0, added = 0, post = 0;
    SubChunk::NoNewLineAtEndOfFile flags;
    for (; cursor < qsizetype(tokens.size()); ++cursor) {
        const auto& token = tokens[cursor];
        const auto type = TokenType(token.kind);
        // Context after the changes closes the block; so does a deleted line after added ones,
        // which git never writes, so that the ranges keep the order of the lines.
        const bool closes = (type == TokenType::addedLine && post > 0) ||
                            (type == TokenType::deletedLine && (post > 0 || added > 0)) ||
                            (!isChunkLine(type) && type != TokenType::pragma);
        if (closes) {
            --cursor;
            break;
        }
        if (type == TokenType::pragma) {
            if (tokenBytes(input.bytes, token).startsWith(noNewLine)) {
                // The marker speaks of the line just read, so the groups are tried from the last
                // to the first. With a marker after the deleted line and another after the added
                // one, the first finds no added lines yet and sets the deleted flag, and the
                // second sets the added flag.
                if (post > 0)
                    flags.insert(SubChunk::NoNewLineAtEndOfFile::postContext);
                else if (added > 0)
                    flags.insert(SubChunk::NoNewLineAtEndOfFile::added);
                else if (deleted > 0)
                    flags.insert(SubChunk::NoNewLineAtEndOfFile::deleted);
            }
            continue;
        }
        lines.append(tokenText(input.bytes, token));
        if (type == TokenType::addedLine)
            ++added;
        else if (type == TokenType::deletedLine)
            ++deleted;
        else if (added > 0 || deleted > 0)
            ++post;
        else
            ++pre;
    }
    SubChunk subChunk;
    subChunk.preContext = {start, start + pre};
    subChunk.deleted = {subChunk.preContext.end, subChunk.preContext.end + deleted};
    subChunk.added = {subChunk.deleted.end, subChunk.deleted.end + added};
    subChunk.postContext = {subChunk.added.end, subChunk.added.end + post};
    subChunk.noNewLineAtEndOfFile = flags;
    return subChunk;
}

} // namespace krel
