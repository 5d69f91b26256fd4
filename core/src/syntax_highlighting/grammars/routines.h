#pragma once

// Start conditions, escape tests and matchers the grammars share. They look at single bytes and
// ASCII only; a position past the slice gives no match.

#include "syntax_highlighting/rules/syntax_token.h"

#include <optional>
#include <string_view>

namespace bt::grammars {

// An odd number of backslashes right before `pos`.
bool is_escaped(std::string_view slice, size_t pos);
// Not escaped by a backslash: for openings that a backslash turns into plain text.
bool is_unescaped(std::string_view slice, size_t pos);
// At the slice's start or right after a line feed (Markdown headings, Ruby block comments).
bool is_at_line_start(std::string_view slice, size_t pos);
// A "/" that starts a regular expression: none of the next three bytes is a space.
bool accept_js_regex(std::string_view slice, size_t pos);
// An apostrophe that starts a character literal, not a lifetime: one of the next three bytes closes it.
bool accept_rust_char(std::string_view slice, size_t pos);

// A decimal number with an optional leading minus, fraction, exponent and suffix letters.
std::optional<ByteRange> match_number(std::string_view slice, size_t pos);
// The name after "<" or "</", up to white space, "/" or ">" (possibly empty).
std::optional<ByteRange> match_xml_tag_name(std::string_view slice, size_t pos);
// "NS", "UI" or "CG" and the ASCII letters after it.
std::optional<ByteRange> match_prefixed_type_name(std::string_view slice, size_t pos);
// "**text**" on one line.
std::optional<ByteRange> match_markdown_bold(std::string_view slice, size_t pos);
// "*text*" on one line.
std::optional<ByteRange> match_markdown_italic(std::string_view slice, size_t pos);

} // namespace bt::grammars
