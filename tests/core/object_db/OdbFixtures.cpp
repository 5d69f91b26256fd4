/*
 * Takes git's batch listing as the reference and compares the core with it, object by object. The
 * listing is parsed once into memory; one helper then reads full objects, the other asks only for
 * their kinds.
 */
#include "OdbFixtures.h"

#include "object_db/inflater.h"
#include "object_db/object_db.h"

#include <gtest/gtest.h>

namespace krel::test {

std::vector<GitObject> allObjectsFromGit(TestRepo& repo)
{
    const std::string out = repo.git({"cat-file", "--batch-all-objects", "--batch"});
    std::vector<GitObject> objects;
    size_t pos = 0;
    while (pos < out.size()) {
        const size_t nl = out.find('\n', pos);
        const std::string header = out.substr(pos, nl - pos);
        const size_t s1 = header.find(' '), s2 = header.rfind(' ');
        const size_t size = std::stoull(header.substr(s2 + 1));
        objects.push_back({header.substr(0, s1), header.substr(s1 + 1, s2 - s1 - 1), out.substr(nl + 1, size)});
        // Content may contain newlines, so the size in the header decides where it ends. For a
        // two-byte blob the header's newline is at 47, the content at 48 and 49, its closing
        // newline at 50, and the next header at 47 + 1 + 2 + 1 = 51.
        pos = nl + 1 + size + 1;
    }
    return objects;
}

// A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
void expectCoreReadsLikeGit(TestRepo& repo)
{
    auto db = bt::ObjectDb::open(repo.gitDir(), false);
    ASSERT_TRUE(db.ok()) << db.error().text();
    bt::Inflater inflater;
    const auto objects = allObjectsFromGit(repo);
    ASSERT_FALSE(objects.empty());
    for (const GitObject& expected : objects) {
        auto object = db->read_object(oid(expected.id), inflater);
        ASSERT_TRUE(object.ok()) << expected.id << ": " << object.error().text();
        ASSERT_TRUE(object->has_value()) << expected.id;
        EXPECT_EQ(bt::object_kind_name((*object)->kind), expected.type) << expected.id;
        ASSERT_EQ((*object)->data.size(), expected.content.size()) << expected.id;
        // Compared as a bool, so a mismatch prints the id and not megabytes of content.
        EXPECT_TRUE((*object)->data == expected.content) << expected.id;
    }
}

void expectPackedKindsLikeGit(TestRepo& repo)
{
    auto db = bt::ObjectDb::open(repo.gitDir(), false);
    ASSERT_TRUE(db.ok()) << db.error().text();
    for (const GitObject& expected : allObjectsFromGit(repo)) {
        auto kind = db->packed_kind(oid(expected.id));
        ASSERT_TRUE(kind.ok()) << expected.id << ": " << kind.error().text();
        ASSERT_TRUE(kind->has_value()) << expected.id;
        EXPECT_EQ(bt::object_kind_name(**kind), expected.type) << expected.id;
    }
}

std::string incompressible(size_t size, uint32_t seed)
{
    std::string out(size, '\0');
    // The shifts below would keep a zero state at zero for good. The 32-bit seed changes only the
    // low half, so the high half stays nonzero.
    uint64_t x = 0x9E3779B97F4A7C15ull ^ seed;
    for (char& c : out) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        c = char(x >> 32);
    }
    return out;
}

bt::Oid oid(const std::string& hex) { return bt::parse_oid(hex).value(); }

} // namespace krel::test
