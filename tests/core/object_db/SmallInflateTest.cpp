// The small-stream decoder against zlib, the oracle: what it gives must be what zlib gives, and
// whatever it declines is left for zlib to read or to reject.
#include "object_db/small_inflate.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string commitText(int i)
{
    return "tree 4b825dc642cb6eb9a060e54bf8d69288fbee4904\n"
           "parent 8d1c2a9c6f1e0b7a2f4e5d3c2b1a09f8e7d6c5b" +
           std::to_string(i % 10) +
           "\nparent 1f2e3d4c5b6a79880716253443526170819a0b1c\n"
           "author A U Thor <author@example.com> " +
           std::to_string(1700000000 + i) +
           " +0100\n"
           "committer C O Mitter <committer@example.com> " +
           std::to_string(1700000100 + i) + " +0100\n\nChange number " + std::to_string(i) + "\n";
}

std::string deflate(const std::string& text, int level, int strategy, const std::string& dictionary = {})
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, 15, 8, strategy), Z_OK);
    if (!dictionary.empty())
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.data()), uInt(dictionary.size()));
    std::string out(deflateBound(&stream, uLong(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(::deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

struct ZlibResult {
    std::string out;
    bool ended = false;
    bool failed = false;
};

// What zlib makes of a stream with `room` bytes of output.
ZlibResult zlibInflate(const std::string& input, size_t room)
{
    z_stream stream{};
    inflateInit(&stream);
    std::string out(room + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(room);
    const int rc = inflate(&stream, Z_FINISH);
    out.resize(room - stream.avail_out);
    inflateEnd(&stream);
    return ZlibResult{out, rc == Z_STREAM_END, rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_STREAM_ERROR};
}

std::optional<bt::SmallInflated> smallInflate(const std::string& input, size_t room, std::string& out)
{
    out.assign(room, '\0');
    auto result = bt::small_inflate(input, out.data(), room);
    if (result)
        out.resize(result->produced);
    return result;
}

} // namespace

// Commits as git compresses them (dynamic codes), read whole and cut short at any length.
TEST(SmallInflate, ReadsWhatZlibReadsWholeAndCutShort)
{
    for (int i = 0; i < 20; ++i) {
        const std::string text = commitText(i) + std::string(size_t(i) * 13, char('a' + i));
        const std::string stream = deflate(text, Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY);
        for (const size_t room : {size_t(0), size_t(1), size_t(57), size_t(200), text.size() - 1, text.size()}) {
            std::string out;
            const auto result = smallInflate(stream, room, out);
            ASSERT_TRUE(result) << i << " " << room;
            EXPECT_EQ(out, text.substr(0, room));
            EXPECT_EQ(result->ended, room == text.size());
        }
    }
}

// The early look sees the start as far as it asked, or a little past where a copy of earlier
// output spans that point, again where it asks next, and changes nothing of what comes out; a
// look due past the output's end never comes.
TEST(SmallInflate, TheEarlyLookSeesTheStartWhereverItIsDue)
{
    const std::string text = commitText(3) + commitText(3);
    const std::string stream = deflate(text, Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY);
    for (const size_t at : {size_t(0), size_t(93), text.size() / 2 + 10, text.size(), text.size() + 1}) {
        std::vector<std::string> looks;
        const bt::EarlyLook early{at, [&](std::string_view start) {
            looks.emplace_back(start);
            return looks.size() == 1 ? start.size() + 40 : SIZE_MAX;
        }};
        std::string out(text.size(), '\0');
        const auto result = bt::small_inflate(stream, out.data(), out.size(), &early);
        ASSERT_TRUE(result && result->ended) << at;
        EXPECT_EQ(out, text) << at;
        if (at > text.size()) {
            EXPECT_TRUE(looks.empty());
            continue;
        }
        ASSERT_EQ(looks.size(), looks[0].size() + 40 <= text.size() ? 2u : 1u) << at;
        EXPECT_GE(looks[0].size(), at);
        if (looks.size() == 2) {
            EXPECT_GE(looks[1].size(), looks[0].size() + 40);
        }
        for (const std::string& look : looks)
            EXPECT_EQ(look, text.substr(0, look.size())) << at;
    }
}

// Asked for the text through a line, it stops once a line starting so has come out, with zlib's
// bytes up to there and the checksum left unread; asked to stop before a line, once such a line
// has begun, the lines before it whole; without such a line it reads what fits.
TEST(SmallInflate, StopsAtTheLineAskedFor)
{
    const std::string text = commitText(5) + std::string(300, 'm') + "\n";
    const std::string stream = deflate(text, Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY);
    const struct {
        bt::LineStop stop;
        bool stops;
    } cases[] = {{{"committer ", ""}, true},
                 {{"tree ", ""}, true},
                 {{"mergetag ", ""}, false},
                 {{"committer ", "author "}, true},
                 {{"", "parent "}, true},
                 {{"", "mergetag "}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stop.lastLine) + "|" + std::string(c.stop.beforeLine));
        std::string out(text.size(), '\0');
        const auto result = bt::small_inflate(stream, out.data(), out.size(), nullptr, c.stop);
        ASSERT_TRUE(result);
        out.resize(result->produced);
        EXPECT_EQ(out, text.substr(0, out.size()));
        EXPECT_EQ(result->lastLineOut, c.stops);
        EXPECT_EQ(result->ended, !c.stops);
        if (!c.stops)
            continue;
        EXPECT_LT(out.size(), text.size() - 200);
        if (!c.stop.beforeLine.empty()) {
            const size_t line = text.find("\n" + std::string(c.stop.beforeLine)) + 1;
            EXPECT_GE(out.size(), line + c.stop.beforeLine.size());
            EXPECT_LT(out.size(), text.find('\n', line) + 1) << "the line before which it stops is not read whole";
        } else {
            EXPECT_GT(out.size(), text.find('\n', text.find(std::string(c.stop.lastLine))));
        }
    }
}

// Kinds it leaves to zlib: fixed and stored blocks, a preset dictionary, a stream cut short, a
// wrong checksum.
TEST(SmallInflate, DeclinesWhatItDoesNotRead)
{
    const std::string text = commitText(1);
    std::string cut = deflate(text, Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY);
    std::string badCheck = cut;
    badCheck.back() ^= 1;
    cut.resize(cut.size() - 6);
    const struct {
        const char* name;
        std::string stream;
    } cases[] = {
        {"fixed codes", deflate(text, Z_DEFAULT_COMPRESSION, Z_FIXED)},
        {"stored", deflate(text, 0, Z_DEFAULT_STRATEGY)},
        {"preset dictionary", deflate(text, Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY, "tree parent author")},
        {"cut short", cut},
        {"wrong checksum", badCheck},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_FALSE(smallInflate(c.stream, text.size(), out)) << c.name;
    }
}

// Every single-bit fault in a commit's stream: whatever the decoder accepts, zlib reads the same
// without an error, and a stream it calls ended zlib ends too.
TEST(SmallInflate, AgreesWithZlibOnDamagedStreams)
{
    const std::string text = commitText(7);
    const std::string stream = deflate(text, Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY);
    int accepted = 0;
    for (size_t at = 0; at < stream.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string damaged = stream;
            damaged[at] = char(damaged[at] ^ (1 << bit));
            for (const size_t room : {size_t(120), text.size() + 64}) {
                std::string out;
                const auto result = smallInflate(damaged, room, out);
                if (!result)
                    continue;
                ++accepted;
                const ZlibResult zlib = zlibInflate(damaged, room);
                SCOPED_TRACE("byte " + std::to_string(at) + " bit " + std::to_string(bit));
                EXPECT_EQ(out, zlib.out);
                if (result->ended) {
                    EXPECT_TRUE(zlib.ended);
                } else {
                    EXPECT_FALSE(zlib.failed);
                }
            }
        }
    }
    // Faults past the header often still decode: the check must have compared some.
    EXPECT_GT(accepted, 0);
}
