/*
 * Checks the set arithmetic of `Subdomain` and the text it gives for a raw bit mask, and that the
 * empty `RepositoryData` snapshot is one shared object with the expected defaults.
 */
#include "Git/Repository/RepositoryData.h"
#include "Git/Repository/Subdomain.h"

#include <gtest/gtest.h>

using namespace krel;

TEST(Subdomain, DebugDescription)
{
    // The widest matching name is used. The rows give local branches 0x0400, remote branches
    // 0x0800 and tags 0x1000, so 0x0c00 reads `.branches` and 0x1c04 reads `.references` plus the
    // bit for `.revisions`.
    const std::pair<int64_t, const char*> cases[] = {
        {0, ".none"},
        {-1, ".all"},
        {0x1c04, ".revisions.references"},
        {0x9fff, ".repositoryData"},
        {0xffff, ".repositoryStatus.repositoryData"},
        {0x1800, ".remoteBranches.tags"},
        {0x0c00, ".branches"},
        {0x1400, ".localBranches.tags"},
        {0x6000, ".repositoryStatus"},
        {0x4000, ".changedFiles"},
        {0x8201, ".head.referenceSettings.gitLfsInitialized"},
    };
    for (const auto& [raw, text] : cases)
        EXPECT_EQ(Subdomain(raw).debugDescription(), text) << std::hex << raw;
}

TEST(Subdomain, SetOperations)
{
    Subdomain pending = Subdomain(Subdomain::all).subtracting(Subdomain::repositoryData);
    EXPECT_TRUE(pending.contains(0x6000));
    // `all` is -1, so it also holds bits above the sixteen that 0xffff covers, and subtracting
    // leaves them set.
    EXPECT_TRUE(pending.contains(0x10000));
    EXPECT_FALSE(pending.intersects(Subdomain::repositoryData));
    pending.remove(0x6000);
    pending.insert(Subdomain::tags);
    EXPECT_TRUE(pending.contains(Subdomain::tags));
    // `contains` needs all the bits asked for: `tags` alone is not `references`.
    EXPECT_FALSE(pending.contains(Subdomain::references));
    EXPECT_EQ((Subdomain{Subdomain::localBranches, Subdomain::remoteBranches, Subdomain::tags}), Subdomain::references);
}

TEST(RepositoryData, EmptySnapshotIsBuiltOnce)
{
    const auto& first = RepositoryData::empty();
    const auto& second = RepositoryData::empty();
    // Compares the pointers, not the contents: both calls must hand out the same snapshot.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->revisionStorage, RevisionStorage::empty());
    EXPECT_TRUE(first->stashes->items().empty());
    EXPECT_TRUE(first->showStashesInRevisionList);
    EXPECT_FALSE(first->submodules->updateTime);
    EXPECT_FALSE(first->gitFlowSettings);
    EXPECT_FALSE(first->gitLfsInitialized);
}
