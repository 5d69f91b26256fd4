/*
 * Decodes single characters forwards or backwards; the backward step finds the lead byte and
 * reuses the forward one.
 */
#include "utils/utf8_chars.h"

#include <algorithm>

namespace bt {

Utf8Char utf8_char_at(std::string_view text, size_t pos)
{
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    // Clamped so that a sequence cut short is not read past the end of the text.
    const size_t length = std::min(utf8_sequence_length(s[pos]), text.size() - pos);
    static constexpr uint8_t leadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t cp = s[pos] & leadMask[length];
    for (size_t k = 1; k < length; ++k)
        cp = (cp << 6) | (s[pos + k] & 0x3F);
    return {cp, length};
}

Utf8Char utf8_char_before(std::string_view text, size_t pos)
{
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    size_t start = pos - 1;
    // Goes back at most four bytes, the longest sequence.
    while (start > 0 && pos - start < 4 && (s[start] & 0xC0) == 0x80)
        --start;
    return utf8_char_at(text, start);
}

} // namespace bt
