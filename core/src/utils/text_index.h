#pragma once

// Offsets in UTF-8 bytes and in UTF-16 code units of the same text, translated by a cursor that
// only moves forward, so an ordered list of offsets costs one walk over the text.

#include "utils/result.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace bt {

struct TextCursor {
    size_t utf8 = 0;  // a character boundary, in bytes
    size_t utf16 = 0; // the same boundary, in UTF-16 code units
};

// The UTF-16 offset of the boundary at byte `utf8Index`; nothing when no boundary lies there
// (inside a character or past the end), leaving the cursor at the end. A target behind the
// cursor is refused with an error. `text` must be valid UTF-8.
Result<std::optional<size_t>> utf8_to_utf16_offset(std::string_view text, TextCursor& cursor, size_t utf8Index);

// The byte offset of the boundary at UTF-16 unit `utf16Index`; like utf8_to_utf16_offset, and
// nothing also between the two halves of a surrogate pair.
Result<std::optional<size_t>> utf16_to_utf8_offset(std::string_view text, TextCursor& cursor, size_t utf16Index);

} // namespace bt
