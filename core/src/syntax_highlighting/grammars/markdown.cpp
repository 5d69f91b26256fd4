#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/routines.h"

namespace bt::grammars {

namespace {

using enum SyntaxTokenKind;

constexpr RangeRule kRanges[] = {
    {String, "```", "```"},
    {String, "`", "`"},
    {Comment, "<!--", "-->"},
    {Keyword, "#", "\n", isAtLineStart},
};

constexpr MatcherRule kMatchers[] = {
    {Command, matchMarkdownBold},
    {Variable, matchMarkdownItalic},
};

} // namespace

const Grammar kMarkdown{{}, kRanges, kMatchers};

} // namespace bt::grammars
