/*
 * Validates UTF-8 and turns bytes of uncertain encoding into UTF-8 text. The validator is the
 * base: utf8_text turns its finding into an error, while decode_text falls back to Windows-1252,
 * where no byte fails. The trimming function at the end walks backwards over characters and does
 * no validation of its own.
 */
#include "utils/text.h"

#include <cstdint>
#include <cstring>

namespace bt {

std::string Utf8Error::message() const
{
    if (errorLength == 0)
        return "incomplete utf-8 byte sequence from index " + std::to_string(validUpTo);
    return "invalid utf-8 sequence of " + std::to_string(errorLength) + " bytes from index " +
           std::to_string(validUpTo);
}

std::optional<Utf8Error> validate_utf8(std::string_view bytes)
{
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        // Most text is ASCII: pass it eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, s + i, sizeof word);
            // A set top bit in one of the eight bytes means a non-ASCII character is near, so the
            // code below handles one character before whole words are tried again.
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const uint8_t b = s[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t width;
        uint8_t lo = 0x80, hi = 0xBF; // allowed range of the second byte
        // 0xC0 and 0xC1 could only start overlong two-byte forms, so they fall through to the
        // error.
        if (b >= 0xC2 && b <= 0xDF) {
            width = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            width = 3;
            // The narrowed second byte rules out overlong forms after 0xE0 and surrogates (U+D800
            // to U+DFFF) after 0xED.
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            width = 4;
            // Here 0xF0 excludes overlong forms and 0xF4 code points above U+10FFFF.
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            return Utf8Error{i, 1};
        }
        // A sequence cut short by the end of input is "incomplete"; a wrong byte is "invalid"
        // and the bad sequence spans the bytes read before it.
        for (size_t k = 1; k < width; ++k) {
            // E2 82 at the end of input gives length 0, while E2 82 41 fails at k = 2 and gives
            // length 2.
            if (i + k >= n)
                return Utf8Error{i, 0};
            const uint8_t c = s[i + k];
            const bool good = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
            if (!good)
                return Utf8Error{i, k};
        }
        i += width;
    }
    return std::nullopt;
}

Result<std::string> utf8_text(std::string_view bytes)
{
    if (auto err = validate_utf8(bytes))
        return Error(err->message());
    return std::string(bytes);
}

namespace {

// Code points of bytes 0x80..0x9F; the others map to themselves.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void append_utf8(std::string& out, uint32_t cp)
{
    // Three bytes are enough for the code points passed in, none above 0x2122: 0x20AC becomes E2
    // 82 AC.
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string decode_windows1252(std::string_view bytes)
{
    std::string out;
    // A starting guess only: one input byte expands to one, two or three bytes.
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        const uint32_t cp = (b >= 0x80 && b < 0xA0) ? kWindows1252High[b - 0x80] : b;
        append_utf8(out, cp);
    }
    return out;
}

std::string decode_text(std::string_view bytes)
{
    if (is_utf8(bytes))
        return std::string(bytes);
    return decode_windows1252(bytes);
}

namespace {

bool is_unicode_whitespace(uint32_t cp)
{
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

} // namespace

std::string_view trim_trailing_unicode_whitespace(std::string_view text)
{
    size_t end = text.size();
    while (end > 0) {
        // Step back to the start of the last character.
        size_t start = end - 1;
        // Continuation bytes have the form 10xxxxxx. For "a" followed by C2 A0, start moves from 2
        // to 1, the two bytes decode to 0xA0, and end becomes 1.
        while (start > 0 && (uint8_t(text[start]) & 0xC0) == 0x80)
            --start;
        const auto* p = reinterpret_cast<const uint8_t*>(text.data()) + start;
        const size_t len = end - start;
        uint32_t cp = p[0];
        if (len == 2)
            cp = ((p[0] & 0x1F) << 6) | (p[1] & 0x3F);
        else if (len == 3)
            cp = ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        else if (len == 4)
            cp = ((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        if (!is_unicode_whitespace(cp))
            break;
        end = start;
    }
    return text.substr(0, end);
}

} // namespace bt
