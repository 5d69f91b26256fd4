/*
 * Feeds raw commit headers, signatures, subjects, tree entries and deltas to the parsers and
 * compares what comes back. Most tests walk a table whose rows pair an input with one expected
 * string, and the loop turns either outcome, a parsed value or an error, into such a string, so
 * good and bad input share one comparison. The header and entry parsers read through a ParseCursor
 * that moves forward as they succeed, so where a test makes several calls on one cursor, their
 * order matters.
 */
#include "object_db/delta.h"
#include "object_db/object/parsing.h"
#include "object_db/object/tree.h"

#include <gtest/gtest.h>

using namespace bt;

namespace {

// Written in lower case on purpose: the row with upper-case digits also expects this value, so it
// passes only if the id is formatted in lower case.
const std::string Id = "0123456789abcdef0123456789abcdef01234567";

std::string errorOf(const Error& e) { return e.text(); }

} // namespace

TEST(CommitText, OidHeader)
{
    // Text after the 40 digits is passed over if a space parts it from them, but 64 digits in a
    // row are refused. A line without its newline is an error, while a different header is not.
    const struct {
        std::string text;
        std::string result; // hex, "none", or the error
    } cases[] = {
        {"parent " + Id + "\n", Id},
        {"parent " + Id + " trailing\n", Id},
        {"parent 0123456789ABCDEF0123456789ABCDEF01234567\n", Id},
        {"parent " + Id + Id.substr(0, 24) + "\n", "find oid of correct length for 'parent '"},
        {"parent xyz\n", "find oid for 'parent '"},
        {"parent " + Id, "find EOL for 'parent '"},
        {"author x\n", "none"},
    };
    for (const auto& c : cases) {
        ParseCursor cursor(c.text);
        auto id = parse_oid_header(cursor, "parent ");
        // There are two levels to undo: the outer result fails on a malformed line, and the inner
        // value is empty when the line has another prefix, which gives "none".
        const std::string got = !id.ok() ? errorOf(id.error()) : *id ? format_oid_hex(**id) : "none";
        EXPECT_EQ(got, c.result) << c.text;
    }
}

TEST(CommitText, Signature)
{
    // The identity runs to the last '>', so a second address stays part of it.
    // 18446744073709548016 is 2^64 - 3600 and has to come out as -3600.
    const struct {
        std::string text;
        std::string result; // "identity|time" or the error
    } cases[] = {
        {"author A <a@x> <b@y> 1700000000 +0200\n", "A <a@x> <b@y>|1700000000"},
        // Before 1970: written with a sign, or as git 2.39 wraps it into 64 bits.
        {"author A <a@x> -100000000 +0000\n", "A <a@x>|-100000000"},
        {"author A <a@x> 18446744073709548016 +0100\n", "A <a@x>|-3600"},
        {"author A <a@x> - +0000\n", "find sigtarure time end"},
        {"author A <a@x>\n", "find time start in '"},
        {"author A <a@x> \n", "find sigtarure time end"},
        {"author A <a@x> 12", "find EOL in '"},
        {"author no address 12\n", "find email terminator in 'no address 12'"},
        {"committer A <a> 1\n", "Can't find signature prefix 'author '"},
    };
    for (const auto& c : cases) {
        ParseCursor cursor(c.text);
        auto sig = parse_signature_header(cursor, "author ");
        // The cast to a signed type is what shows a wrapped time as a negative number.
        const std::string got =
            sig.ok() ? std::string(sig->identity) + "|" + std::to_string(int64_t(sig->time)) : errorOf(sig.error());
        // Only as many characters as the row lists are compared, so a row may give just the start
        // of a long message.
        EXPECT_EQ(got.substr(0, c.result.size()), c.result) << c.text;
    }
}

TEST(CommitText, TimeAndParents)
{
    const std::string tree = "tree " + Id + "\n";
    // The author line may be absent, and a parent named twice is kept twice. The next case shows
    // that the committer line is required, since the time comes from it.
    auto noAuthor = parse_commit_time_and_parents(tree + "parent " + Id + "\nparent " + Id + "\ncommitter C <c> 42 +0000\n\nmsg");
    ASSERT_TRUE(noAuthor.ok()) << noAuthor.error().text();
    EXPECT_EQ(noAuthor->committer_time, 42u);
    EXPECT_EQ(noAuthor->parents.size(), 2u);
    auto noCommitter = parse_commit_time_and_parents(tree + "author A <a> 1 +0000\n\nmsg");
    ASSERT_FALSE(noCommitter.ok());
    EXPECT_EQ(noCommitter.error().text(), "parse 'committer' header: Can't find signature prefix 'committer '");
    auto noTree = parse_commit_time_and_parents("parent " + Id + "\n");
    EXPECT_EQ(noTree.error().text().substr(0, 17), "find tree header:");
}

// Lines as git writes them take a shorter way than any other layout: both must read the same.
TEST(CommitText, ParentsInAnyLayout)
{
    // Starts with 0000 where Id starts with 0123, so four digits are enough to tell the two
    // parents apart and to check their order.
    const std::string other = std::string(39, '0') + "1";
    const std::string tree = "tree " + Id + "\n";
    const std::string signatures = "author A <a> 1 +0000\ncommitter C <c> 42 +0000\n\nmsg";
    // A line that begins with a space continues the tree header, so the parent after it must still
    // be found. The tree's own value is not checked here: "tree x" is accepted, while a bad parent
    // id is an error.
    const struct {
        std::string text;
        std::string result; // the parents' first digits and the time, or the error's start
    } cases[] = {
        {tree + signatures, "|42"},
        {tree + "parent " + Id + "\nparent " + other + "\n" + signatures, Id.substr(0, 4) + " 0000 |42"},
        {tree + " continued\nparent " + other + "\n" + signatures, "0000 |42"},
        {tree + "parent " + Id + "\nparent abc\n" + signatures, "find oid of correct length"},
        {tree + "parent " + Id.substr(0, 39) + "x\n" + signatures, "find oid of correct length"},
        {"tree x\nparent " + other + "\n" + signatures, "0000 |42"},
    };
    for (const auto& c : cases) {
        auto parsed = parse_commit_time_and_parents(c.text);
        std::string got;
        if (parsed.ok()) {
            for (const bt::Oid& parent : parsed->parents.to_vector())
                got += bt::format_oid_hex(parent).substr(0, 4) + " ";
            got += "|" + std::to_string(parsed->committer_time);
        } else {
            got = parsed.error().text();
        }
        EXPECT_EQ(got.substr(0, c.result.size()), c.result) << c.text;
    }
}

TEST(CommitText, HeaderSkipping)
{
    // The two lines that start with a space belong to the gpgsig value, so skipping that header
    // must land on "next".
    const std::string text = "gpgsig -----BEGIN\n line\n more\nnext value\n\nbody";
    ParseCursor cursor(text);
    EXPECT_TRUE(*skip_header(cursor, "gpgsig "));
    EXPECT_TRUE(cursor.rest().starts_with("next"));
    EXPECT_TRUE(*skip_any_header(cursor));
    EXPECT_FALSE(*skip_any_header(cursor)); // the blank line ends the headers
    ParseCursor noSeparator("word\n");
    EXPECT_EQ(skip_any_header(noSeparator).error().text(), "find header separator for 'word\n    ^'");
}

TEST(CommitText, Subject)
{
    // The subject stops at the first blank line, with either line ending. Line breaks inside it
    // become spaces, even a leading one, and trailing spaces are dropped.
    const struct {
        std::string message;
        std::string subject;
    } cases[] = {
        {"first\r\n\r\nbody", "first"},
        {"one\ntwo\n\nbody", "one two"},
        {"\nwhole message\n", " whole message"},
        {"only line", "only line"},
        {"trailing  \n", "trailing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(make_subject(c.message.substr(0, subject_end(c.message))), c.subject) << c.message;
}

TEST(CommitText, TreeEntryErrors)
{
    const std::string id(20, '\x01');
    // Modes are octal in the bytes and decimal in the result: 100644 is 33188. The group-write
    // forms 100664 and 100775 read as 100644 and 100755 (33261), and 8 is no octal digit.
    const struct {
        std::string bytes;
        std::string result; // "mode name" or the error
    } cases[] = {
        {"100644 a" + std::string(1, '\0') + id, "33188 a"},
        {"40000 " + std::string(1, '\0') + id, "16384 "},
        {"040000 d" + std::string(1, '\0') + id, "16384 d"},
        {"100664 f" + std::string(1, '\0') + id, "33188 f"},
        {"100775 f" + std::string(1, '\0') + id, "33261 f"},
        {"x", "read file mode"},
        {"100648 f", "parse entry kind in line\n"},
        {"100644", "advance whitespace"},
        {"100644 ", "find end of file name"},
        {"100644 name", "advance \\0"},
        {"100644 n" + std::string(1, '\0') + "short", "find end tree-ish"},
    };
    for (const auto& c : cases) {
        ParseCursor cursor(c.bytes);
        auto entry = read_tree_entry(cursor);
        const std::string got = !entry.ok() ? errorOf(entry.error())
                                             : std::to_string(unsigned((*entry)->mode)) + " " + std::string((*entry)->name);
        EXPECT_EQ(got.substr(0, c.result.size()), c.result);
    }
}

TEST(Delta, CopyOfSizeZeroMeans65536)
{
    // Longer than 65536, so a copy that ran to the end of the base would be noticed. Sizes are
    // stored seven bits at a time, lowest first: f0 a2 04 is 112 + 34 * 128 + 4 * 16384 = 70000.
    const std::string base(70000, 'b');
    // base size 70000, result size 65536 + 1, copy offset 0 with no size bytes, insert "!"
    const std::string delta = std::string("\xf0\xa2\x04\x81\x80\x04\x80\x01!", 9);
    auto result = apply_delta(base, delta);
    ASSERT_TRUE(result.ok()) << result.error().text();
    EXPECT_EQ(*result, std::string(65536, 'b') + "!");
    // This delta declares a base of 4 bytes, but "abc" has 3.
    EXPECT_EQ(apply_delta("abc", std::string("\x04\x01\x01x", 4)).error().text(),
              "Expected base object size doesn't match actual object size");
}
