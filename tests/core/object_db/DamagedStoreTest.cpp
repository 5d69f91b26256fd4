/*
 * Damages object stores and checks that reading them ends in a clear error, a missing object or
 * content. Some tests let git build a repository and then cut, flip or patch its files. Others
 * write packs or loose objects byte by byte under invented ids, to reach states git does not
 * produce. Each check opens the store anew after the bytes are written, so what it reads comes
 * from the files as they are now.
 */
#include "OdbFixtures.h"

#include "object_db/commit_graph/commit_graph.h"
#include "object_db/inflater.h"
#include "object_db/object_db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include <zlib.h>

using krel::test::TestRepo;
namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Git marks its object files read-only, so write permission is added first; otherwise the stream
// could fail to open and the file would stay undamaged. The file must already exist. The temporary
// stream is closed by the end of the statement, so the bytes are in place for the next open.
void writeAll(const std::string& path, const std::string& bytes)
{
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string deflate(const std::string& data)
{
    // The buffer starts at zlib's worst-case size. compress then sets size to the length really
    // used, and the resize cuts off the rest.
    uLongf size = compressBound(uLong(data.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()));
    out.resize(size);
    return out;
}

std::string be32(uint32_t v)
{
    // Highest byte first. The braces build the string from four characters, so zero bytes are
    // kept: be32(2) is 00 00 00 02.
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A pack written by hand, for damage that git never writes.
struct HandPack {
    struct Entry {
        bt::Oid id;
        std::string bytes; // header and data as stored
    };
    std::vector<Entry> entries;

    // The first byte holds the type above the low four bits of the size. Further bytes hold seven
    // bits each, lowest first, and a set high bit means another byte follows. Type 3 with size 11
    // is the single byte 3b; type 7 with size 20 is f4 01.
    static std::string header(int type, uint64_t size)
    {
        std::string out;
        uint8_t c = uint8_t(type << 4 | (size & 15));
        size >>= 4;
        while (size) {
            out += char(c | 0x80);
            c = size & 0x7f;
            size >>= 7;
        }
        out += char(c);
        return out;
    }
    // The declared size is passed apart from the data so that an entry can lie about its length.
    void add(const bt::Oid& id, int type, const std::string& data, uint64_t declared)
    {
        entries.push_back({id, header(type, declared) + deflate(data)});
    }
    // The base is named by its raw 20-byte id, uncompressed, ahead of the deflated delta. It may
    // therefore be an entry that is added later. The size in the header is that of the delta
    // before compression, not of the object it makes.
    void addRefDelta(const bt::Oid& id, const bt::Oid& base, const std::string& delta)
    {
        entries.push_back({id, header(7, delta.size()) + std::string(base.begin(), base.end()) + deflate(delta)});
    }
    // With `largeOffsets`, every offset goes through the 8-byte table, as for packs over 2 GiB.
    void write(const std::string& objectsDir, bool largeOffsets = false) const
    {
        std::string pack = "PACK" + be32(2) + be32(uint32_t(entries.size()));
        std::vector<std::pair<bt::Oid, uint32_t>> index;
        for (const Entry& e : entries) {
            // Taken before the entry's bytes are appended, so it is where the entry starts. The
            // first one lies at 12, right after the pack header.
            index.push_back({e.id, uint32_t(pack.size())});
            pack += e.bytes;
        }
        pack += std::string(20, '\0');
        // The index lists ids in ascending order, while the pack keeps the order of adding. Each
        // offset moves along with its id.
        std::sort(index.begin(), index.end());
        std::string idx = "\xff\x74\x4f\x63" + be32(2);
        // Slot b counts the ids whose first byte is at most b, so the last slot is the total. With
        // ids starting 00 and ff, slots 0 to 254 hold 1 and slot 255 holds 2.
        for (int b = 0; b < 256; ++b)
            idx += be32(uint32_t(std::count_if(index.begin(), index.end(), [&](auto& e) { return e.first[0] <= b; })));
        for (auto& e : index)
            idx += std::string(e.first.begin(), e.first.end());
        // Room for one 4-byte CRC per object. It has to be there even as zeros, because the offset
        // table is found by its position after it.
        idx += std::string(4 * index.size(), '\0');
        // A set top bit says that the other 31 bits are a row in the 8-byte table, not an offset.
        // Row i belongs to the i-th sorted id, so the table below must be written in the same
        // order.
        for (size_t i = 0; i < index.size(); ++i)
            idx += largeOffsets ? be32(0x80000000u | uint32_t(i)) : be32(index[i].second);
        if (largeOffsets)
            for (auto& e : index)
                idx += be32(0) + be32(e.second);
        idx += std::string(40, '\0');
        fs::create_directories(objectsDir + "/pack");
        std::ofstream(objectsDir + "/pack/pack-hand.pack", std::ios::binary) << pack;
        std::ofstream(objectsDir + "/pack/pack-hand.idx", std::ios::binary) << idx;
    }
};

// The id has nothing to do with the content, so a test can choose where it sorts and which entry
// names which as its base.
bt::Oid fakeId(uint8_t first, uint8_t last = 0)
{
    bt::Oid id{};
    id[0] = first;
    id[19] = last;
    return id;
}

// Returns the message from opening or reading, or an empty string when neither fails. A missing
// object also counts as no failure.
std::string readError(TestRepo& repo, const bt::Oid& id)
{
    auto db = bt::ObjectDb::open(repo.gitDir(), false);
    if (!db.ok())
        return db.error().text();
    bt::Inflater inflater;
    auto object = db->read_object(id, inflater);
    return object.ok() ? std::string() : object.error().text();
}

// Opens the store and reads every listed object; whatever the damage, the result is an error
// with a message, a missing object or content. Crashes and overreads are caught under ASan.
void readEverything(TestRepo& repo, const std::vector<krel::test::GitObject>& objects, bool withGraph)
{
    auto db = bt::ObjectDb::open(repo.gitDir(), withGraph);
    if (!db.ok()) {
        EXPECT_FALSE(db.error().text().empty());
        // Refusing to open is an acceptable outcome for a damaged store, provided it comes with a
        // message.
        return;
    }
    bt::Inflater inflater;
    // New for each call, so a commit remembered from an earlier state of the files cannot answer
    // for this one.
    auto cache = std::make_shared<bt::CommitInfoCache>("damaged");
    for (const auto& expected : objects) {
        const bt::Oid id = krel::test::oid(expected.id);
        auto object = db->read_object(id, inflater);
        if (!object.ok()) {
            EXPECT_FALSE(object.error().text().empty());
        }
        if (expected.type == "commit") {
            auto info = bt::get_commit_info(*db, cache, inflater, id);
            if (!info.ok()) {
                EXPECT_FALSE(info.error().text().empty());
            }
        }
    }
}

struct Damage {
    std::string name;
    std::function<std::string(const std::string&, size_t)> apply; // original bytes, step
};

} // namespace

TEST(DamagedStore, TruncatedAndFlippedFilesGiveErrors)
{
    // The commits before gc end up in a pack with an index and a commit graph. The one made
    // afterwards stays loose, so each kind of file is there to be damaged.
    TestRepo repo;
    for (int i = 0; i < 6; ++i)
        repo.commit("c" + std::to_string(i), {{"f", std::string(500 + i * 50, char('a' + i)) + "\n"}, {"g", std::to_string(i)}});
    repo.gc();
    repo.writeCommitGraph(false);
    repo.commit("loose", {{"h", "loose content\n"}});
    // Listed while the store is still intact, because the list decides what is asked for after
    // each damage.
    const auto objects = krel::test::allObjectsFromGit(repo);

    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(repo.gitDir() + "/objects")) {
        const std::string path = entry.path().string();
        if (entry.is_regular_file() &&
            (path.ends_with(".idx") || path.ends_with(".pack") || path.ends_with("commit-graph") ||
             (path.find("/objects/info/") == std::string::npos && path.find("/pack/") == std::string::npos)))
            files.push_back(path);
    }
    // At least the index, the pack, the commit graph and one loose object; fewer would mean the
    // filter above missed a kind.
    ASSERT_GE(files.size(), 4u);
    // Truncating keeps step sixteenths of the file: nothing at step 0, half at step 8, never the
    // whole. Flipping changes one bit in every 97th byte, starting at the step: step 3 flips bit 3
    // at bytes 3, 100, 197 and so on.
    const Damage damages[] = {
        {"truncate", [](const std::string& b, size_t step) { return b.substr(0, b.size() * step / 16); }},
        {"flip", [](const std::string& b, size_t step) {
             std::string out = b;
             for (size_t at = step; at < out.size(); at += 97)
                 out[at] = char(out[at] ^ (1 << (step % 8)));
             return out;
         }},
    };
    for (const std::string& path : files) {
        // Each step damages this copy, so changes do not pile up, and writing it back after the
        // last step leaves just one file damaged at a time.
        const std::string original = readAll(path);
        for (const Damage& damage : damages) {
            for (size_t step = 0; step < 16; ++step) {
                SCOPED_TRACE(path + " " + damage.name + " " + std::to_string(step));
                writeAll(path, damage.apply(original, step));
                readEverything(repo, objects, true);
            }
        }
        writeAll(path, original);
    }
}

TEST(DamagedStore, IndexAndPackHeaders)
{
    TestRepo repo;
    repo.commit("one", {{"a", "a\n"}});
    repo.gc();
    const std::string idx = [&] {
        for (const auto& e : fs::directory_iterator(repo.gitDir() + "/objects/pack"))
            if (e.path().extension() == ".idx")
                return e.path().string();
        return std::string();
    }();
    const std::string pack = idx.substr(0, idx.size() - 4) + ".pack";
    const std::string idxBytes = readAll(idx), packBytes = readAll(pack);
    const bt::Oid head = krel::test::oid(repo.revParse("HEAD"));
    // The patches go by position: the version is bytes 4 to 7 in both files, and the index's last
    // count, the total number of objects, starts at 8 + 255 * 4 = 1028. A pack header takes 12
    // bytes, so 11 are too few.
    const struct {
        std::string file;
        std::string bytes;
        std::string error;
    } cases[] = {
        {idx, idxBytes.substr(0, 1063), "open .idx file '" + idx + "': Invalid .idx file '" + idx + "'. File is too small (1063)"},
        {idx, std::string(8, '\0') + idxBytes.substr(8), "v1 .idx is not supported"},
        {idx, idxBytes.substr(0, 4) + be32(3) + idxBytes.substr(8), "Unsupported .idx version 3 in '" + idx + "'"},
        {idx, idxBytes.substr(0, 8 + 255 * 4) + be32(1000000) + idxBytes.substr(8 + 256 * 4), "It lists 1000000 objects"},
        {pack, packBytes.substr(0, 4) + be32(4) + packBytes.substr(8), "Unsupported .pack version 4 in '" + pack + "'"},
        {pack, "PACX" + packBytes.substr(4), "Incorrect .pack signature in '" + pack + "'"},
        {pack, packBytes.substr(0, 11), "File is too small (11)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        writeAll(c.file, c.bytes);
        EXPECT_NE(readError(repo, head).find(c.error), std::string::npos) << readError(repo, head);
        // Both files are put back whichever one the row changed, so the next row starts from an
        // intact pair.
        writeAll(idx, idxBytes);
        writeAll(pack, packBytes);
    }
    fs::remove(pack); // an index without its pack is left out
    // The commit was only in that pack, so it is now missing, which reads as no error.
    EXPECT_EQ(readError(repo, head), "");
}

TEST(DamagedStore, HandWrittenPacks)
{
    TestRepo repo(TestRepo::Kind::Bare);
    const std::string objects = repo.gitDir() + "/objects";
    HandPack pack;
    // Each damaged entry has its own id in one shared pack, so reading the good one also shows
    // that its neighbours do not spoil it.
    const bt::Oid base = fakeId(0x10), cycleA = fakeId(0x20), cycleB = fakeId(0x21), huge = fakeId(0x30),
                  outside = fakeId(0x40), wrongSize = fakeId(0x50), opcodeZero = fakeId(0x60), good = fakeId(0xff, 1);
    pack.add(base, 3, "hello world", 11);
    // delta: base size, result size, then instructions
    pack.addRefDelta(cycleA, cycleB, std::string("\x0b\x05\x05" "abcde", 8));
    // The two deltas name each other as base, so following the chain would never end unless the
    // reader notices the repeat. The literal is split because "abcde" would otherwise be read as
    // more hex digits of \x05.
    pack.addRefDelta(cycleB, cycleA, std::string("\x0b\x05\x05" "abcde", 8));
    // 2^60 is the 1152921504606846976 in the expected message. The size must be refused, as a
    // buffer that large could not be allocated.
    pack.add(huge, 3, "tiny", uint64_t(1) << 60);
    // In a copy opcode the low bits say which offset bytes follow and the next bits which size
    // bytes: 91 has one of each. 8 + 5 = 13 runs past the base's 11 bytes.
    pack.addRefDelta(outside, base, std::string("\x0b\x05\x91\x08\x05", 5)); // copy 5 bytes from offset 8
    pack.addRefDelta(wrongSize, base, std::string("\x0b\x09\x90\x05", 4));   // makes 5, declares 9
    // The explicit length keeps the final zero byte, which is the opcode under test.
    pack.addRefDelta(opcodeZero, base, std::string("\x0b\x05\x00", 3));
    pack.addRefDelta(good, base, std::string("\x0b\x08\x90\x05\x03!!!", 8)); // "hello" + "!!!"
    pack.write(objects);

    const struct {
        bt::Oid id;
        std::string error;
    } cases[] = {
        {cycleA, "loops back to offset"},
        {huge, "declares 1152921504606846976 bytes, more than"},
        {outside, "Delta copies 5 bytes from offset 8 of a base of 11 bytes"},
        {wrongSize, "Delta makes 5 bytes but declares 9"},
        {opcodeZero, "Unexpected delta opcode 0"},
    };
    for (const auto& c : cases)
        EXPECT_NE(readError(repo, c.id).find(c.error), std::string::npos) << readError(repo, c.id);

    auto db = bt::ObjectDb::open(repo.gitDir(), false);
    ASSERT_TRUE(db.ok());
    bt::Inflater inflater;
    auto object = db->read_object(good, inflater);
    ASSERT_TRUE(object.ok()) << object.error().text();
    EXPECT_EQ((*object)->data, "hello!!!");
    // A delta entry carries no kind of its own; it takes that of the base it is built on.
    EXPECT_EQ((*object)->kind, bt::ObjectKind::Blob);
}

TEST(DamagedStore, LargeOffsetTable)
{
    TestRepo repo(TestRepo::Kind::Bare);
    HandPack pack;
    // The lowest and highest first bytes, so the lookup is tried at both ends of the count table.
    const bt::Oid first = fakeId(0x00), last = fakeId(0xff, 0xff);
    pack.add(first, 3, "first", 5);
    pack.add(last, 3, "last", 4);
    // The offsets themselves are small, so the 8-byte table is exercised without a pack of over 2
    // GiB.
    pack.write(repo.gitDir() + "/objects", true);
    auto db = bt::ObjectDb::open(repo.gitDir(), false);
    ASSERT_TRUE(db.ok());
    bt::Inflater inflater;
    EXPECT_EQ((*db->read_object(first, inflater))->data, "first");
    EXPECT_EQ((*db->read_object(last, inflater))->data, "last");
}

TEST(DamagedStore, LooseObjectsMustEndAtTheirDeclaredSize)
{
    TestRepo repo(TestRepo::Kind::Bare);
    const bt::Oid id = fakeId(0xab, 0xcd);
    const std::string hex = bt::format_oid_hex(id);
    fs::create_directories(repo.gitDir() + "/objects/ab");
    // A loose object lies in a directory named by the first two hex digits, under the other 38.
    const std::string path = repo.gitDir() + "/objects/ab/" + hex.substr(2);
    const std::string full = deflate(std::string("blob 5\0hello", 12));
    // Lengths are given because the text contains a zero byte: "blob 5", the zero and "hello" make
    // 12. Cutting 3 bytes off the stream only reaches into zlib's 4-byte check value, so all the
    // content still inflates, yet the stream never ends properly.
    const struct {
        std::string bytes;
        std::string error; // empty: reads "hello"
    } cases[] = {
        {full, ""},
        {deflate(std::string("blob 3\0hello", 12)), "holds more than its declared 3 bytes"},
        {deflate(std::string("blob 9\0hello", 12)), "Decompressed unexpected number of bytes. Decompressed 5 but expected 9"},
        {deflate(std::string("blob 90000\0", 11) + krel::test::incompressible(70000)), "Decompressed 70000 but expected 90000"},
        {full.substr(0, full.size() - 3), "ends before the end of its stream"},
        {"", "decode loose object header in " + path},
        {deflate(std::string("tree\0", 5)), "decode loose object header in " + path + ": read object size string"},
        {deflate(std::string(100, 'x')), "find index of \\0"},
        {deflate(std::string("blob 99999999999999\0x", 21)), "more than its file can hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // The first row creates the file, so writeAll, which changes the permissions of an
        // existing one, would not do here.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_NE(readError(repo, id).find(c.error), std::string::npos) << readError(repo, id);
    }
}
