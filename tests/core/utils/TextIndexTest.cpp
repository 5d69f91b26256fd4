/*
 * Checks the conversion of offsets between UTF-8 bytes and UTF-16 units through a cursor that
 * holds the same position in both counts. Successive calls with one cursor continue a single
 * forward walk. A target yields an offset, no value if it lies on no character boundary, or an
 * error if it is behind the cursor.
 */
#include "utils/text_index.h"

#include <gtest/gtest.h>

namespace {

using bt::TextCursor;

// "a", "é" (2 bytes), "😀" (4 bytes, 2 UTF-16 units), "b": 8 bytes, 5 units.
const std::string_view kText = "a\xC3\xA9\xF0\x9F\x98\x80" "b";

std::optional<size_t> toUtf16(TextCursor& cursor, size_t index, std::string_view text = kText)
{
    auto r = bt::utf8_to_utf16_offset(text, cursor, index);
    EXPECT_TRUE(r.ok());
    return r.ok() ? *r : std::nullopt;
}

std::optional<size_t> toUtf8(TextCursor& cursor, size_t index, std::string_view text = kText)
{
    auto r = bt::utf16_to_utf8_offset(text, cursor, index);
    EXPECT_TRUE(r.ok());
    return r.ok() ? *r : std::nullopt;
}

TEST(TextIndex, ForwardWalkOverMixedWidths)
{
    TextCursor cursor;
    // Byte 7 is where "b" starts: 1 + 2 + 4 bytes before it make 1 + 1 + 2 = 4 units.
    EXPECT_EQ(toUtf16(cursor, 7), 4u);
    EXPECT_EQ(toUtf16(cursor, 8), 5u);

    TextCursor back;
    EXPECT_EQ(toUtf8(back, 1), 1u);
    EXPECT_EQ(toUtf8(back, 2), 3u);
    EXPECT_EQ(toUtf8(back, 4), 7u);
    EXPECT_EQ(toUtf8(back, 5), 8u);
}

TEST(TextIndex, NoBoundaryLeavesCursorAtEnd)
{
    struct Case {
        bool fromUtf8;
        size_t target;
    };
    // Byte 2 is inside "é" and unit 3 splits the surrogate pair of "😀"; byte 9 and unit 6 lie past
    // the end.
    for (const Case c : {Case{true, 2}, Case{true, 9}, Case{false, 3}, Case{false, 6}}) {
        TextCursor cursor;
        const auto r = c.fromUtf8 ? toUtf16(cursor, c.target) : toUtf8(cursor, c.target);
        EXPECT_FALSE(r.has_value()) << c.fromUtf8 << " " << c.target;
        EXPECT_EQ(cursor.utf8, 8u);
        EXPECT_EQ(cursor.utf16, 5u);
    }
}

TEST(TextIndex, TargetAtCursorAnswersAtOnce)
{
    TextCursor cursor{3, 2};
    EXPECT_EQ(toUtf16(cursor, 3), 2u);
    EXPECT_EQ(toUtf8(cursor, 2), 3u);
    TextCursor empty;
    EXPECT_EQ(toUtf16(empty, 0, ""), 0u);
    EXPECT_EQ(toUtf8(empty, 0, ""), 0u);
}

TEST(TextIndex, TargetBehindCursorIsAnError)
{
    TextCursor cursor{7, 4};
    auto a = bt::utf8_to_utf16_offset(kText, cursor, 3);
    ASSERT_FALSE(a.ok());
    EXPECT_EQ(a.error().text(), "assertion failed: *utf8_start <= utf8_index");
    auto b = bt::utf16_to_utf8_offset(kText, cursor, 1);
    ASSERT_FALSE(b.ok());
    EXPECT_EQ(b.error().text(), "assertion failed: *utf16_start <= utf16_index");
    EXPECT_EQ(cursor.utf8, 7u);
}

} // namespace
