#include "syntax_highlighting/highlighter.h"

#include "syntax_highlighting/grammar_selection.h"
#include "syntax_highlighting/highlight_passes.h"

namespace bt {

namespace {

bool isCharBoundary(std::string_view text, size_t pos)
{
    return pos == text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
}

Status checkRanges(std::string_view text, std::span<const ByteRange> ranges)
{
    size_t previousEnd = 0;
    for (const ByteRange& range : ranges) {
        if (range.start < previousEnd || range.start > range.end || range.end > text.size())
            return Error("ranges must be ascending, apart and within the text");
        if (!isCharBoundary(text, range.start) || !isCharBoundary(text, range.end))
            return Error("range boundary inside a character");
        previousEnd = range.end;
    }
    return success();
}

} // namespace

Result<std::vector<SyntaxToken>> highlightText(std::string_view fileType, std::string_view text,
                                               std::span<const ByteRange> ranges)
{
    if (text.empty())
        return std::vector<SyntaxToken>();
    const Grammar* grammar = grammarForPath(fileType);
    if (!grammar)
        return std::vector<SyntaxToken>();
    BT_TRY(checkRanges(text, ranges));
    const CompiledGrammar& compiled = CompiledGrammar::of(*grammar);
    BT_TRY_ASSIGN(auto keywords, findKeywords(compiled, text, ranges));
    BT_TRY_ASSIGN(auto delimited, findRanges(compiled, text, ranges));
    const auto fuzzy = findFuzzyKeywords(*grammar, text, ranges);
    return mergeByPrecedence(mergeByPrecedence(delimited, keywords), fuzzy);
}

} // namespace bt
