#include "object_db/commit_info_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

bt::Oid id(uint8_t n)
{
    bt::Oid out{};
    out[0] = n;
    out[19] = n;
    return out;
}

bt::OidList parents(std::initializer_list<uint8_t> ns)
{
    bt::OidList out;
    for (uint8_t n : ns)
        out.push_back(id(n));
    return out;
}

std::vector<bt::Oid> parentsFound(const bt::CommitInfoCache& cache, uint8_t n)
{
    const auto info = cache.find(id(n));
    return info ? info->parents.to_vector() : std::vector<bt::Oid>{id(0xFF)};
}

} // namespace

// A parent may come before its child, after it or never (a shallow or damaged history): its id
// reads back the same each way, before and after the commits are handed out, and their places
// link what the cache holds.
TEST(CommitInfoCache, ParentsReadBackWhicheverComesFirst)
{
    bt::CommitInfoCache cache("test");
    // 4 merges 3 and 2; 3 and 2 have 1 as parent; 1 has 9, which never comes.
    bt::CommitBatch line;
    line.add(id(4), 40, parents({3, 2}));
    line.add(id(3), 30, parents({1}));
    cache.insert(line);
    bt::CommitInfo two;
    two.parents = parents({1});
    two.committer_time = 20;
    cache.insert(id(2), two);
    bt::CommitBatch root;
    root.add(id(1), 10, parents({9}));
    cache.insert(root);
    cache.insert(line); // held already: passed over

    const std::vector<std::pair<uint8_t, std::vector<bt::Oid>>> expected = {
        {4, {id(3), id(2)}}, {3, {id(1)}}, {2, {id(1)}}, {1, {id(9)}}};
    for (const auto& [n, want] : expected)
        EXPECT_EQ(parentsFound(cache, n), want) << int(n);
    EXPECT_EQ(cache.size(), 4u);

    const bt::HeldCommits held = cache.held();
    ASSERT_EQ(held.count, 4u);
    const bt::CommitTables& tables = *held.tables;
    auto numberOf = [&](uint8_t n) {
        uint32_t node = 0;
        while (node < held.count && tables.ids[node] != id(n))
            ++node;
        return node;
    };
    // 2 and 1 came after their children: the slots naming them by id now find their places; 9 has none.
    ASSERT_EQ(held.unheld.size(), 4u);
    for (const bt::UnheldParent& parent : held.unheld)
        EXPECT_EQ(parent.place, parent.id == id(9) ? bt::OidIndexMap::kNone : numberOf(parent.id[0])) << int(parent.id[0]);
    for (const auto& [n, want] : expected) {
        const uint32_t node = numberOf(n);
        EXPECT_EQ(tables.committerTimes[node], int64_t(n) * 10);
        std::vector<bt::Oid> linked;
        for (uint32_t k = tables.parentBegin[node]; k < tables.parentBegin[node + 1]; ++k) {
            const uint32_t parent = tables.parents[k];
            if (parent != bt::OidIndexMap::kNone) {
                linked.push_back(tables.ids[parent]);
                continue;
            }
            const auto unheld = std::find_if(held.unheld.begin(), held.unheld.end(),
                                             [&](const bt::UnheldParent& entry) { return entry.at == k; });
            ASSERT_NE(unheld, held.unheld.end()) << k;
            linked.push_back(unheld->id);
        }
        EXPECT_EQ(linked, want) << int(n);
    }
    for (const auto& [n, want] : expected)
        EXPECT_EQ(parentsFound(cache, n), want) << "after handing out " << int(n);
}

// Commits handed out read the same, across the tables' segments, while another thread adds more.
TEST(CommitInfoCache, HandedOutCommitsReadTheSameWhileTheCacheGrows)
{
    const auto idOf = [](uint32_t n) {
        bt::Oid out{};
        std::memcpy(out.data(), &n, sizeof n);
        out[19] = 1;
        return out;
    };
    // Commit n has parent n - 1.
    const auto add = [&](bt::CommitInfoCache& cache, uint32_t n) {
        bt::CommitInfo info;
        if (n > 1)
            info.parents.push_back(idOf(n - 1));
        info.committer_time = n;
        cache.insert(idOf(n), info);
    };
    bt::CommitInfoCache cache("test");
    for (uint32_t n = 1; n <= 5000; ++n)
        add(cache, n);
    const bt::HeldCommits held = cache.held();
    ASSERT_EQ(held.count, 5000u);
    std::thread grower([&] {
        for (uint32_t n = 5001; n <= 40000; ++n)
            add(cache, n);
    });
    const bt::CommitTables& tables = *held.tables;
    for (int pass = 0; pass < 3; ++pass)
        for (uint32_t place = 0; place < held.count; ++place) {
            ASSERT_EQ(tables.ids[place], idOf(place + 1)) << place;
            ASSERT_EQ(tables.committerTimes[place], int64_t(place) + 1);
            ASSERT_EQ(tables.parentBegin[place + 1] - tables.parentBegin[place], place ? 1u : 0u);
            if (place) {
                ASSERT_EQ(tables.parents[tables.parentBegin[place]], place - 1);
            }
        }
    grower.join();
    EXPECT_EQ(cache.size(), 40000u);
    EXPECT_EQ(cache.place_of(idOf(40000)), 39999u);
    EXPECT_TRUE(held.unheld.empty());
}
