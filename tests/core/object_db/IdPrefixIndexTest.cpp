/*
 * Builds a pack with git, then checks that the two-byte bucket lookup gives the same positions as
 * the pack's own lookup for each id git lists, and misses near variants of those ids.
 */
#include "OdbFixtures.h"

#include "object_db/id_prefix_index.h"
#include "object_db/object_db.h"

#include <gtest/gtest.h>

using krel::test::TestRepo;

// The bucketed lookup finds what the index's own lookup finds, and misses what it misses.
TEST(IdPrefixIndex, FindsEveryObjectOfThePackAsTheIndexDoes)
{
    TestRepo repo;
    for (int i = 0; i < 40; ++i)
        repo.commitFile("f" + std::to_string(i % 7), std::to_string(i), "c" + std::to_string(i));
    // Packing everything leaves a single pack, which the size check below needs.
    repo.gc();
    auto db = bt::ObjectDb::open(repo.gitDir(), false);
    ASSERT_TRUE(db.ok()) << db.error().text();
    ASSERT_EQ(db->packs().size(), 1u);
    const bt::PackFile& pack = db->packs()[0];
    const bt::IdPrefixIndex index(pack);
    const auto objects = krel::test::allObjectsFromGit(repo);
    ASSERT_EQ(objects.size(), pack.object_count());
    for (const auto& object : objects) {
        const bt::Oid id = krel::test::oid(object.id);
        ASSERT_TRUE(pack.position_of(id).has_value());
        EXPECT_EQ(index.position_of(id), pack.position_of(id)) << object.id;
        // The same two-byte bucket, or its neighbour, without this id.
        bt::Oid near = id;
        // Only the last byte differs, so a match that stopped short of byte 20 would wrongly
        // succeed.
        near[19] ^= 1;
        EXPECT_FALSE(index.position_of(near).has_value()) << object.id;
        // Moves the prefix by 128 buckets, for example 1234 to 12b4.
        near[1] ^= 0x80;
        EXPECT_FALSE(index.position_of(near).has_value()) << object.id;
    }
    EXPECT_FALSE(index.position_of(bt::Oid{}).has_value());
    bt::Oid last;
    last.fill(0xff);
    EXPECT_FALSE(index.position_of(last).has_value());
}
