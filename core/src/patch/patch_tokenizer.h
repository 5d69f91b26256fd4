/*
 * Declares the tokenizer of diff text and its tokens. A caller builds it over a text and the two
 * path prefixes, then calls next() until it gives something other than Token. Between calls only a
 * position and a state are kept, so one header line can be handed out over several calls.
 */
#pragma once

#include "utils/error.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace bt {

enum class PatchTokenKind : uint8_t {
    DiffHeaderTitle,
    DiffHeaderTitleSrcPath,
    DiffHeaderTitleDstPath,
    DiffHeaderIndexSrcObject,
    DiffHeaderIndexDstObject,
    DiffHeaderIndexFileMode,
    DiffHeaderSimilarity,
    DiffHeaderCopyFrom,
    DiffHeaderCopyTo,
    DiffHeaderRenameFrom,
    DiffHeaderRenameTo,
    DiffHeaderDeletedFileMode,
    DiffHeaderNewFileMode,
    DiffHeaderOldMode,
    DiffHeaderNewMode,
    BinaryFilesDiffer,
    ChunkHeaderTitle,
    ChunkHeaderOldStart,
    ChunkHeaderOldLength,
    ChunkHeaderNewStart,
    ChunkHeaderNewLength,
    ChunkHeaderContext,
    ContextLine,
    AddedLine,
    DeletedLine,
    Pragma,
    Other,
};

// A half-open range [start, end) of byte offsets into the tokenizer's text. Added, deleted and
// context lines leave out the marker but keep the newline; paths and numbers hold neither. Ranges
// may overlap, since ChunkHeaderTitle spans the line whose numbers follow as tokens.
struct PatchToken {
    PatchTokenKind kind;
    size_t start;
    size_t end;
};

// A line-oriented state machine over a unified diff; tokens are offsets into the text, which
// is never copied. Each step yields one token, the end, or the failure with the offending line.
class PatchTokenizer {
public:
    enum class Step { Token, End, Failed };

    // All three views are borrowed, so their bytes must outlive the tokenizer.
    PatchTokenizer(std::string_view text, std::string_view srcPrefix, std::string_view dstPrefix)
        : text_(text), srcPrefix_(srcPrefix), dstPrefix_(dstPrefix)
    {
    }

    // Writes `token` only when it returns Token; otherwise the previous value stays.
    Step next(PatchToken& token);
    // Valid after next() returned Failed.
    const Error& error() const { return *error_; }

private:
    // Names the field expected at pos_. Every state but LineStart lies inside a header line.
    enum class State : uint8_t {
        LineStart,
        SrcPath,
        DstPath,
        IndexDst,
        IndexMode,
        OldStart,
        OldLength,
        NewStart,
        NewLength,
        HunkClose,
    };

    Step line_start(PatchToken& token);
    Step src_path(PatchToken& token);
    Step dst_path(PatchToken& token);
    Step index_mode(PatchToken& token);
    Step hunk_close(PatchToken& token);

    Step emit(PatchToken& token, PatchTokenKind kind, size_t start, size_t end);
    Step failure(const char* message);
    Step whole_line(PatchToken& token, PatchTokenKind kind, size_t start, const char* message);
    Step path_to_line_end(PatchToken& token, PatchTokenKind kind, const char* message);
    Step mode_line(PatchToken& token, PatchTokenKind kind, const char* message, const char* eolMessage);
    Step other(PatchToken& token, size_t lineStart);

    bool match(std::string_view literal);
    bool read_digits();
    bool read_hex();
    bool read_line();
    size_t line_end(size_t from) const; // the position of the next newline, or the text's end
    size_t closing_quote(size_t from) const;

    std::string_view text_;
    std::string_view srcPrefix_;
    std::string_view dstPrefix_;
    size_t pos_ = 0;
    State state_ = State::LineStart;
    std::optional<Error> error_;
};

} // namespace bt
