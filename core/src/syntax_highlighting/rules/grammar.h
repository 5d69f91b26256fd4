#pragma once

// A language's highlighting rules as constant data: keywords, delimited ranges and free-form
// matchers. Routines get the scanned slice and a byte position within it.

#include "syntax_highlighting/rules/syntax_token.h"

#include <optional>
#include <span>
#include <string_view>

namespace bt {

// Whether a delimiter found at `pos` counts (a range's start) or is escaped (a range's end).
using DelimiterTest = bool (*)(std::string_view slice, size_t pos);

// A stretch to colour that ends after `pos`, or nothing.
using TokenMatcher = std::optional<ByteRange> (*)(std::string_view slice, size_t pos);

struct KeywordGroup {
    SyntaxTokenKind kind;
    std::span<const std::string_view> texts;
};

struct RangeRule {
    SyntaxTokenKind kind;
    std::string_view open;
    std::string_view close; // "\n" for a range that ends with its line
    DelimiterTest startCondition = nullptr;
    DelimiterTest escapeTest = nullptr;
};

struct MatcherRule {
    SyntaxTokenKind kind;
    TokenMatcher matcher;
};

struct Grammar {
    std::span<const KeywordGroup> keywords; // an earlier group wins for a text listed twice
    std::span<const RangeRule> ranges;
    std::span<const MatcherRule> matchers; // at most two, tried in order
};

} // namespace bt
