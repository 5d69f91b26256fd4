/*
 * Supplies the small functions that grammar tables point to: conditions on an opening delimiter,
 * the escape test for a closing one, and matchers that return the byte range of a token starting
 * at a position. All of them depend only on the slice and position passed in and keep no state, so
 * they can be called in any order. A matcher reports "no token here" with nullopt.
 */
#include "syntax_highlighting/grammars/routines.h"

namespace bt::grammars {

namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
// Plain comparisons accept every byte value, including the bytes of UTF-8 characters that are
// negative as char; those count as neither letter nor digit.
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether one of the (up to) three bytes after `pos` equals `c`.
bool next_three_have(std::string_view slice, size_t pos, char c)
{
    // The size test ends the look-ahead at the slice's end, so fewer than three bytes may be
    // examined.
    for (size_t k = 1; k <= 3 && pos + k < slice.size(); ++k)
        if (slice[pos + k] == c)
            return true;
    return false;
}

bool is_tag_name_stop(char c)
{
    return c == '\t' || c == '\n' || c == ' ' || c == '/' || c == '>';
}

} // namespace

bool is_escaped(std::string_view slice, size_t pos)
{
    size_t backslashes = 0;
    while (backslashes < pos && slice[pos - backslashes - 1] == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

bool is_unescaped(std::string_view slice, size_t pos)
{
    return !is_escaped(slice, pos);
}

bool is_at_line_start(std::string_view slice, size_t pos)
{
    return pos == 0 || (pos <= slice.size() && slice[pos - 1] == '\n');
}

bool accept_js_regex(std::string_view slice, size_t pos)
{
    // "a / b" is refused as a division; a slash at the slice's very end is accepted, as no space
    // follows it.
    return !next_three_have(slice, pos, ' ');
}

bool accept_rust_char(std::string_view slice, size_t pos)
{
    // 'a' closes at the second byte and '\n' at the third, so both are accepted; the lifetime in
    // "&'a str" has no apostrophe that near.
    return next_three_have(slice, pos, '\'');
}

std::optional<ByteRange> match_number(std::string_view slice, size_t pos)
{
    if (pos >= slice.size() || !is_ascii_digit(slice[pos]))
        return std::nullopt;
    // The caller points at the first digit, so the minus is picked up by looking back. In "-12px;"
    // with pos 1 the result is bytes 0 to 5.
    const size_t start = pos > 0 && slice[pos - 1] == '-' ? pos - 1 : pos;
    // Rejects digits inside a name such as "x1", and a position in the middle of a number.
    if (start > 0 && (is_ascii_letter(slice[start - 1]) || is_ascii_digit(slice[start - 1])))
        return std::nullopt;
    static constexpr std::string_view suffixLetters = "efimpux";
    size_t end = pos + 1;
    for (; end < slice.size(); ++end) {
        const char c = slice[end];
        if (is_ascii_digit(c) || c == '.' || suffixLetters.find(c) != std::string_view::npos)
            continue;
        // One letter outside the suffix set voids the whole match: "12kg" gives nothing rather
        // than "12".
        if (is_ascii_letter(c))
            return std::nullopt;
        break;
    }
    return ByteRange{start, end};
}

std::optional<ByteRange> match_xml_tag_name(std::string_view slice, size_t pos)
{
    const size_t n = slice.size();
    if (pos >= n || slice[pos] != '<')
        return std::nullopt;
    size_t start = pos + 1;
    if (start < n && slice[start] == '/')
        ++start;
    size_t end = start;
    while (end < n && !is_tag_name_stop(slice[end]))
        ++end;
    // For "</a>" this is bytes 2 to 3, without the brackets and slash.
    return ByteRange{start, end};
}

std::optional<ByteRange> match_prefixed_type_name(std::string_view slice, size_t pos)
{
    if (pos + 2 > slice.size())
        return std::nullopt;
    const std::string_view prefix = slice.substr(pos, 2);
    if (prefix != "NS" && prefix != "UI" && prefix != "CG")
        return std::nullopt;
    size_t end = pos + 2;
    while (end < slice.size() && is_ascii_letter(slice[end]))
        ++end;
    return ByteRange{pos, end};
}

std::optional<ByteRange> match_markdown_bold(std::string_view slice, size_t pos)
{
    const size_t n = slice.size();
    if (pos + 3 >= n || slice[pos] != '*' || slice[pos + 1] != '*' || slice[pos + 2] == '*')
        return std::nullopt;
    // The bound keeps slice[q + 1] readable. "**a**" closes at q = 3 and gives bytes 0 to 5,
    // markers included.
    for (size_t q = pos + 2; q + 1 < n; ++q) {
        if (slice[q] == '\n')
            return std::nullopt;
        if (slice[q] == '*' && q > pos + 2 && slice[q + 1] == '*')
            return ByteRange{pos, q + 2};
    }
    return std::nullopt;
}

std::optional<ByteRange> match_markdown_italic(std::string_view slice, size_t pos)
{
    const size_t n = slice.size();
    // A second asterisk right after the first is bold's opening and is left to
    // match_markdown_bold.
    if (pos + 1 >= n || slice[pos] != '*' || slice[pos + 1] == '*')
        return std::nullopt;
    for (size_t q = pos + 1; q < n; ++q) {
        if (slice[q] == '\n')
            return std::nullopt;
        if (slice[q] == '*' && q >= pos + 2 && slice[q - 1] != '*')
            return ByteRange{pos, q + 1};
    }
    return std::nullopt;
}

} // namespace bt::grammars
