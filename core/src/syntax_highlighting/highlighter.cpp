/*
 * Runs the whole highlighting of a text: picks a grammar by file type, checks the ranges, runs the
 * three passes over them and merges their tokens by precedence.
 */
#include "syntax_highlighting/highlighter.h"

#include "syntax_highlighting/grammar_selection.h"
#include "syntax_highlighting/highlight_passes.h"

namespace bt {

namespace {

bool is_char_boundary(std::string_view text, size_t pos)
{
    // UTF-8 continuation bytes have the form 10xxxxxx, so "é" (C3 A9) has no boundary at its
    // second byte. The size test must come first, as text[pos] is then out of range.
    return pos == text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
}

Status check_ranges(std::string_view text, std::span<const ByteRange> ranges)
{
    size_t previousEnd = 0;
    for (const ByteRange& range : ranges) {
        // Empty ranges and ranges that touch are allowed. These bounds must hold before the next
        // test indexes the text.
        if (range.start < previousEnd || range.start > range.end || range.end > text.size())
            return Error("ranges must be ascending, apart and within the text");
        if (!is_char_boundary(text, range.start) || !is_char_boundary(text, range.end))
            return Error("range boundary inside a character");
        previousEnd = range.end;
    }
    return success();
}

} // namespace

Result<std::vector<SyntaxToken>> highlight_text(std::string_view fileType, std::string_view text,
                                               std::span<const ByteRange> ranges)
{
    if (text.empty())
        return std::vector<SyntaxToken>();
    const Grammar* grammar = grammar_for_path(fileType);
    if (!grammar)
        return std::vector<SyntaxToken>();
    BT_TRY(check_ranges(text, ranges));
    const CompiledGrammar& compiled = CompiledGrammar::of(*grammar);
    BT_TRY_ASSIGN(auto keywords, find_keywords(compiled, text, ranges));
    BT_TRY_ASSIGN(auto delimited, find_ranges(compiled, text, ranges));
    const auto fuzzy = find_fuzzy_keywords(*grammar, text, ranges);
    // The inner result is itself sorted and free of overlaps, as the outer merge requires.
    return merge_by_precedence(merge_by_precedence(delimited, keywords), fuzzy);
}

} // namespace bt
