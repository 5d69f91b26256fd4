#pragma once

// Tables that several grammars use as they are.

#include "syntax_highlighting/grammars/routines.h"
#include "syntax_highlighting/rules/grammar.h"

namespace bt::grammars {

// Strings in quotes and apostrophes with backslash escapes, block and line comments.
inline constexpr RangeRule kCLikeRanges[] = {
    {SyntaxTokenKind::String, "\"", "\"", nullptr, is_escaped},
    {SyntaxTokenKind::String, "'", "'", nullptr, is_escaped},
    {SyntaxTokenKind::Comment, "/*", "*/"},
    {SyntaxTokenKind::Comment, "//", "\n"},
};

inline constexpr MatcherRule kNumberMatcher[] = {
    {SyntaxTokenKind::Number, match_number},
};

// The values of XML and JSON.
inline constexpr std::string_view kMarkupValues[] = {"false", "null", "true"};

} // namespace bt::grammars
