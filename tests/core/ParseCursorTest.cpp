/*
 * Pins down how the parse cursor moves, what it reports on failure and how it reads mailmap names
 * and addresses, followed by the fallback of the text decoder. Most checks pair a result with the
 * position afterwards, because callers continue from there.
 */
#include "parsing/parse_cursor.h"
#include "utils/text.h"

#include <gtest/gtest.h>

using bt::ParseCursor;

TEST(ParseCursor, Primitives)
{
    ParseCursor c("ab");
    // The first two letters match, yet a failed consume leaves the cursor where it was.
    EXPECT_FALSE(c.consume("abc"));
    EXPECT_EQ(c.pos(), 0u);
    EXPECT_TRUE(c.consume(""));
    EXPECT_TRUE(c.consume_byte('a'));
    EXPECT_FALSE(c.consume_byte('a'));
    EXPECT_EQ(c.pos(), 1u);

    ParseCursor digits("123ab");
    EXPECT_TRUE(digits.take_digits());
    EXPECT_EQ(digits.pos(), 3u);
    EXPECT_FALSE(ParseCursor("x1").take_digits());
    ParseCursor all("987");
    EXPECT_TRUE(all.take_digits());
    EXPECT_TRUE(all.at_end());

    // False in two cases: no stop byte follows, or it comes first and nothing would be taken.
    EXPECT_FALSE(ParseCursor("abc").take_until(ParseCursor::is_space));
    EXPECT_FALSE(ParseCursor(" abc").take_until(ParseCursor::is_space));
    ParseCursor word("ab c");
    EXPECT_TRUE(word.take_until(ParseCursor::is_space));
    EXPECT_EQ(word.pos(), 2u);

    ParseCursor line("abc");
    // The last line needs no line feed to be skipped; only a cursor already at the end gives
    // false.
    EXPECT_TRUE(line.skip_line());
    EXPECT_TRUE(line.at_end());
    EXPECT_FALSE(line.skip_line());

    // Vertical tab is not white space here.
    ParseCursor ws("\v x");
    EXPECT_FALSE(ws.skip_whitespace());
}

TEST(ParseCursor, ErrorContext)
{
    EXPECT_EQ(ParseCursor("abc\n", 4).error_context(), "");
    EXPECT_EQ(ParseCursor("abc\n", 3).error_context(), "abc\n   ^");
    // The second line starts at byte 6, so offset 13 puts seven blanks before the caret.
    EXPECT_EQ(ParseCursor("abcde\nfghijklm", 13).error_context(), "fghijklm\n       ^");
    EXPECT_EQ(ParseCursor("", 0).error_context(), "");
    EXPECT_EQ(ParseCursor("a\xff", 1).error_context(), "[non-utf8]");
}

TEST(ParseCursor, MailmapFields)
{
    ParseCursor c("  Jane Doe  <jane@x>");
    const auto name = c.read_mailmap_name();
    ASSERT_TRUE(name.ok());
    // Blanks before the "<" are trimmed, leading ones are kept.
    EXPECT_EQ(name->value(), "  Jane Doe");
    EXPECT_EQ(c.peek(), '<');
    const auto again = c.read_mailmap_name();
    ASSERT_TRUE(again.ok());
    // Having no name is a success without a value, unlike the invalid bytes below, which are an
    // error.
    EXPECT_FALSE(again->has_value());
    const auto email = c.read_mailmap_email();
    ASSERT_TRUE(email.ok());
    EXPECT_EQ(email->value(), "jane@x");
    EXPECT_TRUE(c.at_end());

    ParseCursor emptyMail("<>");
    EXPECT_EQ(emptyMail.read_mailmap_email()->value(), "");
    // Without a closing ">" the address runs to the end of the text.
    ParseCursor open("<abc");
    EXPECT_EQ(open.read_mailmap_email()->value(), "abc");
    EXPECT_TRUE(open.at_end());
    ParseCursor none("abc");
    EXPECT_FALSE(none.read_mailmap_email()->has_value());
    EXPECT_EQ(none.pos(), 0u);

    // Unicode white space (a no-break space) is trimmed too.
    ParseCursor nbsp("Ann\xc2\xa0<a>");
    EXPECT_EQ(nbsp.read_mailmap_name()->value(), "Ann");

    ParseCursor bad("A\xff <a>");
    const auto failed = bad.read_mailmap_name();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().text(), "invalid utf-8 sequence of 1 bytes from index 1");
}

TEST(Text, Windows1252Fallback)
{
    EXPECT_EQ(bt::decode_text("caf\xc3\xa9"), "caf\xc3\xa9");
    // A lone 0xE9 is not valid UTF-8, so the bytes are read as Windows-1252.
    EXPECT_EQ(bt::decode_text("caf\xe9"), "caf\xc3\xa9");
    EXPECT_EQ(bt::decode_text("\x80"), "\xe2\x82\xac");
    // Windows-1252 assigns no character to 0x81; it becomes the control character U+0081.
    EXPECT_EQ(bt::decode_text("\x81"), "\xc2\x81");
}
