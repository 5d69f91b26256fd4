/*
 * Defines the XML and JSON grammars, which share one value list; XML adds strings, comments and
 * tag names, while JSON adds just the shared number matcher.
 */
#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/shared_tables.h"

namespace bt::grammars {

namespace {

using enum SyntaxTokenKind;

constexpr KeywordGroup kKeywords[] = {{Value, kMarkupValues}};

constexpr RangeRule kRanges[] = {
    {String, "\"", "\""},
    {Comment, "<!--", "-->"},
};

constexpr MatcherRule kMatchers[] = {{Command, match_xml_tag_name}};

} // namespace

const Grammar kXml{kKeywords, kRanges, kMatchers};
const Grammar kJson{kKeywords, {}, kNumberMatcher};

} // namespace bt::grammars
