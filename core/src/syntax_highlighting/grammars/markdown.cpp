/*
 * Builds the Markdown grammar from ranges for code, comments and headings and matchers for
 * emphasis, with no keyword texts.
 */
#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/routines.h"

namespace bt::grammars {

namespace {

using enum SyntaxTokenKind;

constexpr RangeRule kRanges[] = {
    {String, "```", "```"},
    {String, "`", "`"},
    {Comment, "<!--", "-->"},
    {Keyword, "#", "\n", is_at_line_start},
};

// Bold is tried first, so italic gets a position just when bold finds nothing there.
constexpr MatcherRule kMatchers[] = {
    {Command, match_markdown_bold},
    {Variable, match_markdown_italic},
};

} // namespace

const Grammar kMarkdown{{}, kRanges, kMatchers};

} // namespace bt::grammars
