/*
 * Checks the conventions at the C boundary of the core: how error texts are stored and fetched,
 * which status each kind of failure gives, how string arguments are validated and how object ids
 * are converted. Failures are planted with bt::ffi::fail and read back through readLastError or
 * helpers with C linkage. A successful read takes the stored error away, so the order of the calls
 * within a test matters.
 */
#include "ffi/ffi.h"

#include <gtest/gtest.h>

extern "C" {
int krel_c_last_error_empty(void);
int krel_c_free_zeroed_array(void);
int krel_c_read_message(const char* expected);
uint32_t krel_c_oid_word_size(void);
}

namespace {

int64_t readLastError(std::string& out, uint64_t size)
{
    // The extra byte keeps the pointer valid even for size 0. On a negative result the caller's
    // text stays as it was.
    std::vector<uint8_t> buffer(size + 1, 0xAA);
    const int64_t rc = bt_get_last_error(buffer.data(), size);
    if (rc >= 0)
        out.assign(reinterpret_cast<char*>(buffer.data()), size_t(rc));
    return rc;
}

} // namespace

TEST(Conventions, FromC)
{
    EXPECT_EQ(krel_c_last_error_empty(), 0);
    EXPECT_EQ(krel_c_free_zeroed_array(), 0);
    EXPECT_EQ(krel_c_oid_word_size(), 20u);
    bt::ffi::fail(bt::Error("root").context("outer"));
    EXPECT_EQ(krel_c_read_message("outer: root"), 0);
}

TEST(Conventions, LastErrorBufferSizes)
{
    std::string text;
    bt::ffi::fail(bt::Error("12345"));
    // A negative result is the bitwise complement of the size needed: five characters and a
    // terminating zero make 6, and ~6 is -7.
    EXPECT_EQ(readLastError(text, 5), -7); // too small: kept
    EXPECT_EQ(readLastError(text, 6), 5);
    EXPECT_EQ(text, "12345");
    EXPECT_EQ(readLastError(text, 6), 0);

    bt::ffi::fail(bt::Error(""));
    // Even an empty text needs one byte for its terminator, hence ~1, which is -2.
    EXPECT_EQ(readLastError(text, 0), -2);
    uint8_t one = 0xAA;
    EXPECT_EQ(bt_get_last_error(&one, 1), 0);
    EXPECT_EQ(one, 0);
}

TEST(Conventions, StatusOfFailures)
{
    std::string text;
    // Adding context changes the text but keeps the canceled status.
    EXPECT_EQ(bt::ffi::fail(bt::Error::canceled().context("iter commits")).rawValue, 2u);
    EXPECT_GT(readLastError(text, 100), 0);
    EXPECT_EQ(text, "iter commits: canceled");

    EXPECT_EQ(bt::ffi::fail(bt::Error::not_commit_object()).rawValue, 1u);
    EXPECT_GT(readLastError(text, 100), 0);
    EXPECT_EQ(text, "not a commit object");

    // Not found stores no text.
    EXPECT_EQ(bt::ffi::fail(bt::Error::not_found()).rawValue, 3u);
    EXPECT_EQ(readLastError(text, 100), 0);
}

TEST(Conventions, StringArguments)
{
    const auto good = bt::ffi::str_arg("/tmp/r\xc3\xa9po", "git_dir_path ptr");
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, "/tmp/r\xc3\xa9po");

    // Indexes count bytes: in the last case 11 ASCII bytes and a two-byte letter put the fault at
    // 13. A sequence cut off by the end is "incomplete", while one broken by another byte is
    // "invalid".
    struct Case {
        const char* bytes;
        const char* message;
    } cases[] = {
        {"\xff/repo", "create str from git_dir_path ptr: invalid utf-8 sequence of 1 bytes from index 0"},
        {"ab\xe2\x82", "create str from git_dir_path ptr: incomplete utf-8 byte sequence from index 2"},
        {"ab\xe2\x82x", "create str from git_dir_path ptr: invalid utf-8 sequence of 2 bytes from index 2"},
        {"\xf0\x9f\x98x", "create str from git_dir_path ptr: invalid utf-8 sequence of 3 bytes from index 0"},
        {"\xed\xa0\x80", "create str from git_dir_path ptr: invalid utf-8 sequence of 1 bytes from index 0"},
        {"/home/user/\xc3\xa9\xff", "create str from git_dir_path ptr: invalid utf-8 sequence of 1 bytes from index 13"},
    };
    for (const auto& c : cases) {
        const auto r = bt::ffi::str_arg(c.bytes, "git_dir_path ptr");
        ASSERT_FALSE(r.ok()) << c.bytes;
        EXPECT_EQ(r.error().text(), c.message);
    }
}

TEST(Conventions, OidWords)
{
    bt::Oid id{};
    id[0] = 1, id[1] = 2, id[2] = 3, id[3] = 4;
    // The first byte is the most significant: 1·2^24 + 2·2^16 + 3·2^8 + 4 = 16909060.
    EXPECT_EQ(bt::oid_to_bt(id).s0, 16909060u);
    EXPECT_EQ(bt::oid_from_bt(bt::oid_to_bt(id)), id);

    EXPECT_EQ(bt::parse_oid("abc").error().text(), "OID length must be 40");
    EXPECT_EQ(bt::parse_oid("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaag").error().text(), "invalid hex value");
    // Upper-case digits are accepted, but formatting gives lower case.
    const auto mixed = bt::parse_oid("4B825DC642CB6EB9A060E54BF8D69288FBEE4904");
    ASSERT_TRUE(mixed.ok());
    EXPECT_EQ(bt::format_oid_hex(*mixed), "4b825dc642cb6eb9a060e54bf8d69288fbee4904");
}
