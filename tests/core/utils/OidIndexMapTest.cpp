#include "utils/oid_index_map.h"

#include "utils/append_only_table.h"

#include <gtest/gtest.h>

namespace {

// Ids in groups that share their first eight bytes, so every id of a group starts its search at
// the same slot with the same tag: only the rest of the id tells them apart.
bt::Oid id(uint32_t group, uint8_t member)
{
    bt::Oid out{};
    out[0] = uint8_t(group);
    out[1] = uint8_t(group >> 8);
    out[2] = uint8_t(group >> 16);
    out[19] = member;
    return out;
}

} // namespace

TEST(OidIndexMap, IdsSharingTheirSlotAndTagStayApartThroughGrowth)
{
    std::vector<bt::Oid> ids;
    bt::OidIndexMap map(ids);
    // Enough to grow the map several times.
    constexpr uint32_t kGroups = 3000;
    constexpr uint8_t kMembers = 3;
    for (uint32_t group = 0; group < kGroups; ++group)
        for (uint8_t member = 0; member < kMembers; ++member) {
            ids.push_back(id(group, member));
            ASSERT_EQ(map.insert_unless_held(uint32_t(ids.size() - 1)), ids.size() - 1);
        }
    for (uint32_t group = 0; group < kGroups; ++group) {
        for (uint8_t member = 0; member < kMembers; ++member)
            ASSERT_EQ(map.find(id(group, member)), group * kMembers + member);
        ASSERT_EQ(map.find(id(group, kMembers)), bt::OidIndexMap::kNone);
    }
    // An id held already answers with its first index and is not added again.
    ids.push_back(id(7, 1));
    EXPECT_EQ(map.insert_unless_held(uint32_t(ids.size() - 1)), 7u * kMembers + 1);
    EXPECT_EQ(map.find(id(7, 1)), 7u * kMembers + 1);
}

// The commit cache's pairing at the size of a large history, where tables come from huge pages:
// every id is found where it was added, through the index's growth, and none that was not.
TEST(OidIndexMap, TablesOfSeveralMegabytesKeepEveryId)
{
    bt::AppendOnlyTable<bt::Oid> ids;
    bt::BasicOidIndexMap<bt::AppendOnlyTable<bt::Oid>> map(ids);
    constexpr uint32_t kCount = 700000; // 14 MB of ids, 4 MB of slots
    for (uint32_t k = 0; k < kCount; ++k) {
        ids.push_back(id(k, uint8_t(k * 37)));
        ASSERT_EQ(map.insert_unless_held(k), k);
    }
    for (uint32_t k = 0; k < kCount; ++k) {
        ASSERT_EQ(ids[k], id(k, uint8_t(k * 37)));
        ASSERT_EQ(map.find(id(k, uint8_t(k * 37))), k);
    }
    EXPECT_EQ(map.find(id(kCount, 0)), bt::OidIndexMap::kNone);
}
