#pragma once

#include "CoreBindings/Text/BtPatchTokenizer.h"
#include "Git/Patch/Patch.h"
#include "GitValues/GitResult.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace krel {

// Reads a unified diff in git's format, printed with the given path prefixes, into a Patch.
// Holds no state; any thread may use it.
class PatchParser {
public:
    // The whole patch or the first failure; never a partial patch.
    krel::GitResult<PatchPtr> parse(const QString& text, const QString& srcPrefix, const QString& dstPrefix) const;

private:
    // The core tokenizer's kind codes.
    enum class TokenType : uint8_t {
        diffHeaderTitle,
        diffHeaderTitleSrcPath,
        diffHeaderTitleDstPath,
        diffHeaderIndexSrcObject,
        diffHeaderIndexDstObject,
        diffHeaderIndexFileMode,
        diffHeaderSimilarity,
        diffHeaderCopyFrom,
        diffHeaderCopyTo,
        diffHeaderRenameFrom,
        diffHeaderRenameTo,
        diffHeaderDeletedFileMode,
        diffHeaderNewFileMode,
        diffHeaderOldMode,
        diffHeaderNewMode,
        binaryFilesDiffer,
        chunkHeaderTitle,
        chunkHeaderOldStart,
        chunkHeaderOldLength,
        chunkHeaderNewStart,
        chunkHeaderNewLength,
        chunkHeaderContext,
        contextLine,
        addedLine,
        deletedLine,
        pragma,
        other,
    };
    using Tokens = std::vector<BtPatchTokenizer::Token>;
    // The text's UTF-8 bytes and the lengths of its two path prefixes.
    struct Input {
        QByteArrayView bytes;
        qsizetype srcPrefixLength;
        qsizetype dstPrefixLength;
    };

    // Each step starts on its first token and leaves the cursor on the last token it took, or at
    // or past the end of the list.
    krel::GitResult<DiffPtr> parseDiff(const Input& input, const Tokens& tokens, qsizetype& cursor) const;
    krel::GitResult<Chunk> parseChunk(const Input& input, const Tokens& tokens, QStringList& lines,
                                      qsizetype& cursor) const;
    SubChunk parseSubChunk(const Input& input, const Tokens& tokens, QStringList& lines, qsizetype& cursor) const;

    static bool endsSection(TokenType type);
    static bool isChunkLine(TokenType type);
};

} // namespace krel
