/*
 * Calls the grammars' hand-written routines directly, each at one byte position of a short text,
 * and compares the answers with tables. Matchers return the range of the match or nothing, while
 * conditions return a bool that says whether a rule may start or a character is escaped. Both
 * kinds share one signature apart from the result, so a plain function pointer in each row selects
 * the routine.
 */
#include "syntax_highlighting/grammars/routines.h"

#include <gtest/gtest.h>

namespace {

using namespace bt::grammars;
using bt::ByteRange;
using Matcher = std::optional<ByteRange> (*)(std::string_view, size_t);

// Ranges count bytes and exclude their end, so the 5 bytes of "**a**" give 0 to 5.
struct MatcherCase {
    const char* name;
    Matcher matcher;
    // A hexadecimal escape takes in all hex digits that follow it, which is why a row with a digit
    // after such an escape splits its literal in two.
    std::string_view text;
    // The position may lie past the end of the text, and the matcher must then report no match.
    size_t pos;
    // The range need not begin at pos. A number reaches back over its sign, and a tag name begins
    // after the bracket.
    std::optional<ByteRange> expected;
};

TEST(GrammarRoutines, Matchers)
{
    // In "x=-1.5e3f;" position 3 is the digit 1; the match takes in the minus at 2 and stops
    // before the semicolon at 9. An ASCII letter just before a digit prevents a match, but an
    // underscore or a non-ASCII letter does not. Of the hex digits beyond 9 the cases accept e and
    // f but not a to d. An empty tag name gives an empty range, which differs from no match. Bold
    // and italic must close on the same line.
    const MatcherCase cases[] = {
        {"bold", match_markdown_bold, "**a**", 0, ByteRange{0, 5}},
        {"bold, blank content", match_markdown_bold, "** **", 0, ByteRange{0, 5}},
        {"bold, text ends", match_markdown_bold, "**a", 0, std::nullopt},
        {"bold, one closing", match_markdown_bold, "**a*", 0, std::nullopt},
        {"bold, line feed", match_markdown_bold, "**a\n**", 0, std::nullopt},
        {"bold, four asterisks", match_markdown_bold, "****", 0, std::nullopt},
        {"italic", match_markdown_italic, "*a*", 0, ByteRange{0, 3}},
        {"italic, double closing", match_markdown_italic, "*a**", 0, ByteRange{0, 3}},
        {"italic, two asterisks", match_markdown_italic, "**", 0, std::nullopt},
        {"italic, text ends", match_markdown_italic, "*a", 0, std::nullopt},
        {"italic, line feed", match_markdown_italic, "*a\n*", 0, std::nullopt},
        {"italic, line feed first", match_markdown_italic, "*\n*", 0, std::nullopt},
        {"type name", match_prefixed_type_name, "NSString x", 0, ByteRange{0, 8}},
        {"type name, digit stops", match_prefixed_type_name, "CGFloat2", 0, ByteRange{0, 7}},
        {"type name, prefix at end", match_prefixed_type_name, "xNS", 1, ByteRange{1, 3}},
        {"type name, lower case", match_prefixed_type_name, "nsString", 0, std::nullopt},
        {"type name, mixed case", match_prefixed_type_name, "Ui", 0, std::nullopt},
        {"type name, inside a word", match_prefixed_type_name, "myNSView", 2, ByteRange{2, 8}},
        {"tag with attribute", match_xml_tag_name, "<dict key=\"1\">", 0, ByteRange{1, 5}},
        {"closing tag", match_xml_tag_name, "</dict>", 0, ByteRange{2, 6}},
        {"tag, empty before >", match_xml_tag_name, "<>", 0, ByteRange{1, 1}},
        {"tag, empty before space", match_xml_tag_name, "< a", 0, ByteRange{1, 1}},
        {"tag, last byte", match_xml_tag_name, "a<", 1, ByteRange{2, 2}},
        {"tag, slash last", match_xml_tag_name, "</", 0, ByteRange{2, 2}},
        {"tag, question mark", match_xml_tag_name, "<?xml version", 0, ByteRange{1, 5}},
        {"tag, exclamation mark", match_xml_tag_name, "<!DOCTYPE", 0, ByteRange{1, 9}},
        {"tag, not at <", match_xml_tag_name, "a<b", 0, std::nullopt},
        {"number with sign, fraction, exponent, suffix", match_number, "x=-1.5e3f;", 3, ByteRange{2, 9}},
        {"number after letter", match_number, "a1", 1, std::nullopt},
        {"number after underscore", match_number, "_1", 1, ByteRange{1, 2}},
        {"number after non-ASCII letter", match_number, "\xC3\xA9" "1", 2, ByteRange{2, 3}},
        {"hexadecimal with a to d", match_number, "0xabc", 0, std::nullopt},
        {"hexadecimal with e and f", match_number, "0xff ", 0, ByteRange{0, 4}},
        {"capital suffix", match_number, "1L", 0, std::nullopt},
        {"number at end", match_number, "42", 0, ByteRange{0, 2}},
        {"not a digit", match_number, "-x", 0, std::nullopt},
        {"position past the end", match_number, "1", 3, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.matcher(c.text, c.pos), c.expected) << c.name;
}

// Here pos is the byte that the question is about, such as the opening slash or the quote that may
// be escaped.
struct TestCase {
    const char* name;
    bool (*test)(std::string_view, size_t);
    std::string_view text;
    size_t pos;
    bool expected;
};

TEST(GrammarRoutines, StartConditionsAndEscapes)
{
    // A slash starts no regex if a space is among the three bytes after it; a fourth byte or the
    // end of the text does not count. A Rust character needs its closing quote two or three bytes
    // after the first, so the two-byte letter passes and the three-byte sign fails. A quote is
    // escaped after an odd number of backslashes: one or three, but not two.
    const TestCase cases[] = {
        {"regex", accept_js_regex, "/ab/", 0, true},
        {"regex, space first", accept_js_regex, "/ ab/", 0, false},
        {"regex, space second", accept_js_regex, "/a b/", 0, false},
        {"regex, space third", accept_js_regex, "/ab /", 0, false},
        {"regex, space fourth", accept_js_regex, "/abc /", 0, true},
        {"regex, last byte", accept_js_regex, "a /", 2, true},
        {"regex, tab is no space", accept_js_regex, "/\t/", 0, true},
        {"char literal", accept_rust_char, "'a'", 0, true},
        {"escaped char literal", accept_rust_char, "'\\n'", 0, true},
        {"lifetime", accept_rust_char, "'abc", 0, false},
        {"apostrophe last", accept_rust_char, "x'", 1, false},
        {"two-byte char", accept_rust_char, "'\xC3\xA9'", 0, true},
        {"three-byte char", accept_rust_char, "'\xE2\x82\xAC'", 0, false},
        {"line start, position 0", is_at_line_start, "# a", 0, true},
        {"line start, after line feed", is_at_line_start, "a\n# b", 2, true},
        {"line start, mid line", is_at_line_start, "a # b", 2, false},
        {"one backslash", is_escaped, "a\\\"", 2, true},
        {"two backslashes", is_escaped, "a\\\\\"", 3, false},
        {"three backslashes", is_escaped, "\\\\\\\"", 3, true},
        {"no backslash", is_escaped, "\"", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.test(c.text, c.pos), c.expected) << c.name;
}

} // namespace
