#include "syntax_highlighting/grammars/routines.h"

#include <gtest/gtest.h>

namespace {

using namespace bt::grammars;
using bt::ByteRange;
using Matcher = std::optional<ByteRange> (*)(std::string_view, size_t);

struct MatcherCase {
    const char* name;
    Matcher matcher;
    std::string_view text;
    size_t pos;
    std::optional<ByteRange> expected;
};

TEST(GrammarRoutines, Matchers)
{
    const MatcherCase cases[] = {
        {"bold", matchMarkdownBold, "**a**", 0, ByteRange{0, 5}},
        {"bold, blank content", matchMarkdownBold, "** **", 0, ByteRange{0, 5}},
        {"bold, text ends", matchMarkdownBold, "**a", 0, std::nullopt},
        {"bold, one closing", matchMarkdownBold, "**a*", 0, std::nullopt},
        {"bold, line feed", matchMarkdownBold, "**a\n**", 0, std::nullopt},
        {"bold, four asterisks", matchMarkdownBold, "****", 0, std::nullopt},
        {"italic", matchMarkdownItalic, "*a*", 0, ByteRange{0, 3}},
        {"italic, double closing", matchMarkdownItalic, "*a**", 0, ByteRange{0, 3}},
        {"italic, two asterisks", matchMarkdownItalic, "**", 0, std::nullopt},
        {"italic, text ends", matchMarkdownItalic, "*a", 0, std::nullopt},
        {"italic, line feed", matchMarkdownItalic, "*a\n*", 0, std::nullopt},
        {"italic, line feed first", matchMarkdownItalic, "*\n*", 0, std::nullopt},
        {"type name", matchPrefixedTypeName, "NSString x", 0, ByteRange{0, 8}},
        {"type name, digit stops", matchPrefixedTypeName, "CGFloat2", 0, ByteRange{0, 7}},
        {"type name, prefix at end", matchPrefixedTypeName, "xNS", 1, ByteRange{1, 3}},
        {"type name, lower case", matchPrefixedTypeName, "nsString", 0, std::nullopt},
        {"type name, mixed case", matchPrefixedTypeName, "Ui", 0, std::nullopt},
        {"type name, inside a word", matchPrefixedTypeName, "myNSView", 2, ByteRange{2, 8}},
        {"tag with attribute", matchXmlTagName, "<dict key=\"1\">", 0, ByteRange{1, 5}},
        {"closing tag", matchXmlTagName, "</dict>", 0, ByteRange{2, 6}},
        {"tag, empty before >", matchXmlTagName, "<>", 0, ByteRange{1, 1}},
        {"tag, empty before space", matchXmlTagName, "< a", 0, ByteRange{1, 1}},
        {"tag, last byte", matchXmlTagName, "a<", 1, ByteRange{2, 2}},
        {"tag, slash last", matchXmlTagName, "</", 0, ByteRange{2, 2}},
        {"tag, question mark", matchXmlTagName, "<?xml version", 0, ByteRange{1, 5}},
        {"tag, exclamation mark", matchXmlTagName, "<!DOCTYPE", 0, ByteRange{1, 9}},
        {"tag, not at <", matchXmlTagName, "a<b", 0, std::nullopt},
        {"number with sign, fraction, exponent, suffix", matchNumber, "x=-1.5e3f;", 3, ByteRange{2, 9}},
        {"number after letter", matchNumber, "a1", 1, std::nullopt},
        {"number after underscore", matchNumber, "_1", 1, ByteRange{1, 2}},
        {"number after non-ASCII letter", matchNumber, "\xC3\xA9" "1", 2, ByteRange{2, 3}},
        {"hexadecimal with a to d", matchNumber, "0xabc", 0, std::nullopt},
        {"hexadecimal with e and f", matchNumber, "0xff ", 0, ByteRange{0, 4}},
        {"capital suffix", matchNumber, "1L", 0, std::nullopt},
        {"number at end", matchNumber, "42", 0, ByteRange{0, 2}},
        {"not a digit", matchNumber, "-x", 0, std::nullopt},
        {"position past the end", matchNumber, "1", 3, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.matcher(c.text, c.pos), c.expected) << c.name;
}

struct TestCase {
    const char* name;
    bool (*test)(std::string_view, size_t);
    std::string_view text;
    size_t pos;
    bool expected;
};

TEST(GrammarRoutines, StartConditionsAndEscapes)
{
    const TestCase cases[] = {
        {"regex", acceptJsRegex, "/ab/", 0, true},
        {"regex, space first", acceptJsRegex, "/ ab/", 0, false},
        {"regex, space second", acceptJsRegex, "/a b/", 0, false},
        {"regex, space third", acceptJsRegex, "/ab /", 0, false},
        {"regex, space fourth", acceptJsRegex, "/abc /", 0, true},
        {"regex, last byte", acceptJsRegex, "a /", 2, true},
        {"regex, tab is no space", acceptJsRegex, "/\t/", 0, true},
        {"char literal", acceptRustChar, "'a'", 0, true},
        {"escaped char literal", acceptRustChar, "'\\n'", 0, true},
        {"lifetime", acceptRustChar, "'abc", 0, false},
        {"apostrophe last", acceptRustChar, "x'", 1, false},
        {"two-byte char", acceptRustChar, "'\xC3\xA9'", 0, true},
        {"three-byte char", acceptRustChar, "'\xE2\x82\xAC'", 0, false},
        {"line start, position 0", isAtLineStart, "# a", 0, true},
        {"line start, after line feed", isAtLineStart, "a\n# b", 2, true},
        {"line start, mid line", isAtLineStart, "a # b", 2, false},
        {"one backslash", isEscaped, "a\\\"", 2, true},
        {"two backslashes", isEscaped, "a\\\\\"", 3, false},
        {"three backslashes", isEscaped, "\\\\\\\"", 3, true},
        {"no backslash", isEscaped, "\"", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.test(c.text, c.pos), c.expected) << c.name;
}

} // namespace
