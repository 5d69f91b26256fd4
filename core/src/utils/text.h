#pragma once

#include "utils/result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bt {

// Where and why a byte string is not valid UTF-8, with the decoder's wording.
struct Utf8Error {
    size_t validUpTo = 0;
    size_t errorLength = 0; // 0: the input ends inside a sequence
    std::string message() const;
};

std::optional<Utf8Error> validate_utf8(std::string_view bytes);
inline bool is_utf8(std::string_view bytes) { return !validate_utf8(bytes); }

// The bytes as owned text, or the decoder's message.
Result<std::string> utf8_text(std::string_view bytes);

// Every byte read as a Windows-1252 character (the WHATWG table: no byte fails).
std::string decode_windows1252(std::string_view bytes);

// The bytes when they are valid UTF-8, else their Windows-1252 reading.
std::string decode_text(std::string_view bytes);

// Removes trailing Unicode white space from valid UTF-8 text.
std::string_view trim_trailing_unicode_whitespace(std::string_view text);

} // namespace bt
