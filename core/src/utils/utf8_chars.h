#pragma once

// Character steps over text that is known to be valid UTF-8.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bt {

struct Utf8Char {
    char32_t codePoint = 0;
    size_t length = 0; // in bytes
};

// Length of the sequence that starts with `lead` (1 for a stray continuation byte).
inline size_t utf8_sequence_length(uint8_t lead)
{
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

// The character that starts at `pos`; `pos` must be below the text's length.
Utf8Char utf8_char_at(std::string_view text, size_t pos);

// The character that ends right before `pos`; `pos` must be above 0.
Utf8Char utf8_char_before(std::string_view text, size_t pos);

} // namespace bt
