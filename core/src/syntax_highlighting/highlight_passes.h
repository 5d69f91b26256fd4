#pragma once

// The highlighter's passes. Each works on the given byte ranges of the text (ascending, not
// overlapping, on character boundaries) and returns tokens sorted by start, free of overlaps.

#include "syntax_highlighting/compiled_grammar.h"
#include "syntax_highlighting/rules/syntax_token.h"

#include <span>
#include <string_view>
#include <vector>

namespace bt {

// Keywords that stand alone: no letter, digit or "_" touches them.
Result<std::vector<SyntaxToken>> find_keywords(const CompiledGrammar& grammar, std::string_view text,
                                              std::span<const ByteRange> ranges);

// Strings and comments: one token per line, none running past its input range.
Result<std::vector<SyntaxToken>> find_ranges(const CompiledGrammar& grammar, std::string_view text,
                                            std::span<const ByteRange> ranges);

// Numbers and other free-form tokens of the grammar's matchers.
std::vector<SyntaxToken> find_fuzzy_keywords(const Grammar& grammar, std::string_view text,
                                           std::span<const ByteRange> ranges);

// Both streams, where a token of `losers` that overlaps one of `winners` is dropped.
std::vector<SyntaxToken> merge_by_precedence(const std::vector<SyntaxToken>& winners,
                                           const std::vector<SyntaxToken>& losers);

} // namespace bt
