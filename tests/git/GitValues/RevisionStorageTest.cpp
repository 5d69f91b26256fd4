#include "CoreBindings/Walks/BtRevisionWalk.h"
#include "Git/Repository/RepositoryStashes.h"
#include "support/ShaText.h"
#include "GitValues/RevisionStorage.h"
#include "support/TestRepo.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace krel;

using krel::test::TestRepo;
using krel::test::sha;

namespace {

Sha numberedSha(int n) { return Sha{uint32_t(n), 0, 0, 0, 0}; }

// Builds a storage the way the revision-storage query does from a flat walk: each commit
// followed by its parents.
RevisionStorage fromRevList(const std::vector<std::string>& lines)
{
    std::vector<Sha> shas, parents;
    std::vector<int64_t> indexes;
    for (const auto& line : lines) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        shas.push_back(sha(word));
        indexes.push_back(int64_t(parents.size()));
        while (words >> word)
            parents.push_back(sha(word));
    }
    return RevisionStorage(std::move(shas), std::move(parents), std::move(indexes), true, false);
}

RevisionHeader header(const QString& message) { return {{"A U Thor", "author@example.com"}, QDateTime(), message, false}; }

} // namespace

TEST(RevisionStorage, IteratesAWalkWithItsParents)
{
    TestRepo repo;
    repo.commit("root");
    repo.branch("a");
    repo.branch("b");
    repo.commit("main work");
    repo.checkout("a");
    repo.commit("a work");
    repo.checkout("b");
    repo.commit("b work");
    repo.checkout("main");
    repo.merge({"a", "b"}, "octopus");
    repo.commit("tip");

    const auto walk = repo.lines({"rev-list", "--parents", "--topo-order", "--all"});
    const RevisionStorage storage = fromRevList(walk);
    ASSERT_EQ(storage.count(), walk.size());

    auto it = storage.iterator();
    size_t row = 0;
    while (auto handle = it.next()) {
        SCOPED_TRACE(walk[row]);
        std::istringstream words(walk[row]);
        std::string word;
        words >> word;
        EXPECT_EQ(storage.sha(*handle), sha(word));
        EXPECT_EQ(handle->gen(), storage.gen());
        std::vector<Sha> expectedParents;
        while (words >> word)
            expectedParents.push_back(sha(word));
        EXPECT_EQ(storage.parentCount(row), int64_t(expectedParents.size()));
        EXPECT_EQ(storage.parentsOf(row).collect(), expectedParents);
        ++row;
    }
    EXPECT_EQ(row, walk.size());
    EXPECT_FALSE(it.next()); // keeps yielding nothing at the end
}

TEST(RevisionStorage, ShapesAndIterators)
{
    EXPECT_FALSE(RevisionStorage::empty()->iterator().next());
    EXPECT_EQ(RevisionStorage::empty(), RevisionStorage::empty());

    const RevisionStorage root({numberedSha(1)}, {}, {0}, false, false);
    EXPECT_EQ(root.parentCount(0), 0);

    // A three-parent merge in the middle; the last commit's bound is the parents' length.
    const RevisionStorage storage({numberedSha(1), numberedSha(2), numberedSha(3)}, {numberedSha(2), numberedSha(3), numberedSha(4), numberedSha(5), numberedSha(6)},
                                  {0, 1, 4}, false, false);
    EXPECT_EQ(storage.parentCount(1), 3);
    EXPECT_EQ(storage.parentsOf(1).collect(), (std::vector<Sha>{numberedSha(3), numberedSha(4), numberedSha(5)}));
    EXPECT_EQ(storage.parentCount(2), 1);

    auto parents = storage.parentsOf(1);
    Sha buffer[2];
    EXPECT_EQ(parents.copyInto(buffer, 2), 2u);
    EXPECT_EQ(buffer[1], numberedSha(4));
    EXPECT_EQ(parents.collect(), std::vector<Sha>{numberedSha(5)});

    RevisionIterator rows = storage.iterator();
    RevisionStorageHandle handles[2];
    EXPECT_EQ(rows.copyInto(handles, 2), 2u);
    EXPECT_EQ(handles[1].index(), 1u);
    EXPECT_EQ(rows.collect().size(), 1u);

    RevisionIterator done{storage.handle(3), storage.handle(3)};
    EXPECT_FALSE(done.next());
    EXPECT_EQ(done.cursor.index(), 4u);
    EXPECT_FALSE(done.next());
}

TEST(RevisionStorage, HandlesOfDifferentGenerationsDiffer)
{
    const RevisionStorage first({numberedSha(1)}, {}, {0}, false, false);
    std::optional<RevisionStorage> second;
    do
        second.emplace(std::vector<Sha>{numberedSha(1)}, std::vector<Sha>{}, std::vector<int64_t>{0}, false, false);
    while (second->gen() == first.gen());
    const auto a = first.handle(0), b = second->handle(0);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.val ^ b.val, (uint32_t(first.gen() ^ second->gen())) << 23); // bits 23-30 only
    EXPECT_FALSE(a.isStash());
    EXPECT_TRUE(RevisionStorageHandle::make(first.gen(), 0, true).isStash());
}

TEST(RevisionStorage, RefusesMoreCommitsThanHandlesAddress)
{
    // Checked before any id is read, so the record needs no arrays.
    BtRevisions huge{};
    huge.offset_count = RevisionStorageHandle::maxCount + 1;
    huge.oid_count = huge.offset_count;
    EXPECT_FALSE(BtRevisionWalk::storage(huge, false, false));
}

TEST(RepositoryStashes, GroupsStashesByParent)
{
    auto stash = [](int id, int parent, int index) {
        return std::make_shared<const StashRevision>(numberedSha(id), header(QString("s%1").arg(index)), numberedSha(parent),
                                                     QString("stash@{%1}").arg(index));
    };
    const RepositoryStashes stashes({stash(10, 2, 0), stash(11, 1, 1), stash(12, 2, 2)});
    EXPECT_EQ(stashes.stashIndexesByParent().value(numberedSha(2)), (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(stashes.stashIndexesByParent().value(numberedSha(1)), std::vector<uint32_t>{1});
    EXPECT_EQ(stashes.parents(), (std::vector<Sha>{numberedSha(2), numberedSha(1), numberedSha(2)}));

    const RepositoryStashes rebuilt({stash(10, 2, 0), stash(11, 1, 1), stash(12, 2, 2)});
    EXPECT_EQ(stashes, rebuilt);
    EXPECT_FALSE(stashes == RepositoryStashes({stash(10, 2, 0), stash(11, 1, 1)}));
    // Only id and header count: another parent or reflog name does not make a stash differ.
    const StashRevision a(numberedSha(10), header("m"), numberedSha(2), "stash@{0}");
    const StashRevision b(numberedSha(10), header("m"), numberedSha(9), "stash@{4}");
    EXPECT_TRUE(static_cast<const Revision&>(a) == b);
}
