/*
 * Walks a cursor through UTF-8 text one character at a time, advancing its byte and UTF-16 counts
 * together, so that reaching a target in one unit yields the offset in the other.
 */
#include "utils/text_index.h"

#include "utils/utf8_chars.h"

namespace bt {

namespace {

void step(std::string_view text, TextCursor& cursor)
{
    const size_t length = utf8_sequence_length(static_cast<unsigned char>(text[cursor.utf8]));
    cursor.utf8 += length;
    // A four-byte sequence encodes a code point above U+FFFF, which UTF-16 stores as a surrogate
    // pair.
    cursor.utf16 += length == 4 ? 2 : 1;
}

} // namespace

Result<std::optional<size_t>> utf8_to_utf16_offset(std::string_view text, TextCursor& cursor, size_t utf8Index)
{
    if (cursor.utf8 > utf8Index)
        return Error("assertion failed: *utf8_start <= utf8_index");
    while (cursor.utf8 < utf8Index && cursor.utf8 < text.size())
        step(text, cursor);
    if (cursor.utf8 == utf8Index)
        return std::optional<size_t>(cursor.utf16);
    while (cursor.utf8 < text.size())
        step(text, cursor);
    return std::optional<size_t>();
}

Result<std::optional<size_t>> utf16_to_utf8_offset(std::string_view text, TextCursor& cursor, size_t utf16Index)
{
    if (cursor.utf16 > utf16Index)
        return Error("assertion failed: *utf16_start <= utf16_index");
    while (cursor.utf16 < utf16Index && cursor.utf8 < text.size())
        step(text, cursor);
    // A target inside a pair is stepped over: from 0 towards 1, a four-byte character moves the
    // count to 2.
    if (cursor.utf16 == utf16Index)
        return std::optional<size_t>(cursor.utf8);
    while (cursor.utf8 < text.size())
        step(text, cursor);
    return std::optional<size_t>();
}

} // namespace bt
