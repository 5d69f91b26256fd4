#pragma once

#include "Git/Conflicts/MergeConflict.h"
#include "Git/Conflicts/UnifiedMergeTokenizer.h"

#include <QString>

#include <memory>
#include <optional>

namespace krel {

// Turns git's combined diff of one unmerged file into its conflict model.
class MergeConflictParser {
public:
    // Nothing when the diff cannot be read. With `workingFileLines` the diff must be one hunk
    // over exactly that many lines of the working file: a cut diff would write a cut file.
    std::shared_ptr<MergeConflict> parse(const QString& filepath, const QString& input, bool noNewLineAtEndOfFile,
                                         std::optional<qsizetype> workingFileLines = std::nullopt) const;

private:
    using Tokens = QList<MergeToken>;
    MergeConflict::ChunkPtr parseChunk(const Tokens& tokens, qsizetype& cursor) const;
    MergeConflict::ChunkPtr parseContextChunk(const Tokens& tokens, qsizetype& cursor) const;
    MergeConflict::ChunkPtr parseChangeChunk(const Tokens& tokens, qsizetype& cursor) const;
    MergeConflict::ChunkPtr parseConflictChunk(const Tokens& tokens, qsizetype& cursor) const;
    static bool coversWholeFile(const Tokens& tokens, qsizetype workingFileLines);

    UnifiedMergeTokenizer tokenizer;
};

} // namespace krel
