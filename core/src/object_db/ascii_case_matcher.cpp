/*
 * Searches text for a pattern regardless of ASCII case and, independently of that, lower-cases
 * UTF-8 text. The matcher folds its pattern once when constructed, so is_match has only the text
 * to fold. unicode_lowercase decodes one character at a time, maps it through the C.UTF-8 locale
 * and encodes it again.
 */
#include "object_db/ascii_case_matcher.h"

#include <clocale>
#include <cstring>
#include <cwctype>
#include <locale.h>

namespace bt {

namespace {

inline unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

locale_t utf8_locale()
{
    // Created on first use and kept for the life of the process. newlocale returns null where
    // C.UTF-8 is not available, and then only ASCII letters are lowered.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return locale;
}

void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

AsciiCaseMatcher::AsciiCaseMatcher(std::string_view pattern) : pattern_(pattern)
{
    for (char& c : pattern_)
        c = char(fold(static_cast<unsigned char>(c)));
}

bool AsciiCaseMatcher::is_match(std::string_view text) const
{
    const size_t n = pattern_.size();
    if (n == 0)
        return true;
    if (text.size() < n)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(pattern_.data());
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char first = p[0];
    // The length check above keeps this subtraction from wrapping.
    for (size_t i = 0, last = text.size() - n; i <= last; ++i) {
        if (fold(t[i]) != first)
            continue;
        size_t k = 1;
        while (k < n && fold(t[i + k]) == p[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

std::string unicode_lowercase(std::string_view utf8)
{
    const locale_t locale = utf8_locale();
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone decides the length, so the input is expected to be valid UTF-8. The
        // bytes C3 89 decode to 0xC9, which is lowered to 0xE9 and written as C3 A9.
        const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (len == 1) {
            out += char(fold(b));
            ++i;
            continue;
        }
        char32_t c = len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < len && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += len;
        append_utf8(out, locale ? char32_t(towlower_l(wint_t(c), locale)) : c);
    }
    return out;
}

} // namespace bt
