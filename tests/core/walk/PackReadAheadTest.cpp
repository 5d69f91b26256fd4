// Walks without a commit graph read the packs' commits on the work pool before walking; these
// cover what that pass meets besides plain packed commits, and ending it early.
#include "core/walk/HistoryRepo.h"

#include "object_db/object_db.h"
#include "walk/db_commit_source.h"
#include "walk/revisions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>

using namespace krel::test;

namespace {

std::vector<std::string> walkedIds(const bt::RevisionList& list)
{
    std::vector<std::string> out;
    for (uint32_t offset : list.offsets)
        out.push_back(bt::format_oid_hex(list.oids[offset]));
    return out;
}

std::vector<bt::Oid> oids(const std::vector<std::string>& hexes)
{
    std::vector<bt::Oid> out;
    for (const auto& hex : hexes)
        out.push_back(*bt::parse_oid(hex));
    return out;
}

// Commits whose long messages differ in one line, so that repacking stores some of them as
// deltas; loose commits made after the repack; a merge and tags.
TestRepo mixedStoreRepo()
{
    TestRepo repo;
    std::string body;
    for (int line = 0; line < 80; ++line)
        body += "A line of the message that every commit repeats, number " + std::to_string(line) + "\n";
    for (int i = 0; i < 12; ++i)
        repo.commit("change " + std::to_string(i) + "\n\n" + body, {{"f.txt", std::to_string(i)}});
    repo.branch("side", "HEAD~4");
    repo.tag("v1", "HEAD~2");
    repo.checkout("side");
    repo.commit("side work\n\n" + body);
    repo.checkout("main");
    repo.merge({"side"}, "merge side\n\n" + body);
    repo.git({"repack", "-adfq", "--window=50", "--depth=50"});
    std::filesystem::remove(repo.gitDir() + "/objects/info/commit-graph");
    repo.commit("loose one");
    repo.annotatedTag("v2", "release");
    repo.commit("loose two");
    return repo;
}

bool hasDeltifiedCommit(TestRepo& repo)
{
    const std::string listed = repo.git({"rev-list", "--all"});
    for (const auto& line : splitLines(repo.git({"cat-file", "--batch-check=%(deltabase)"}, listed)))
        if (line != std::string(40, '0'))
            return true;
    return false;
}

} // namespace

TEST(PackReadAhead, DeltifiedAndLooseCommitsEqualGit)
{
    TestRepo repo = mixedStoreRepo();
    ASSERT_TRUE(hasDeltifiedCommit(repo)) << "the fixture must store a commit as a delta";
    auto db = bt::ObjectDb::open(repo.gitDir(), true);
    ASSERT_TRUE(db.ok());
    ASSERT_FALSE(db->commit_graph());
    auto cache = std::make_shared<bt::CommitInfoCache>("test");
    const auto starts = oids(allRefTips(repo));
    // The second walk of each order finds the pack already read into the cache.
    for (bool dateOrder : {false, false, true, true}) {
        bt::DbCommitSource source(*db, cache);
        bt::RevisionQuery query;
        query.starts = starts;
        query.dateOrder = dateOrder;
        query.pageSize = 1000;
        auto list = bt::get_revisions(source, repo.gitDir(), query);
        ASSERT_TRUE(list.ok()) << list.error().text();
        EXPECT_EQ(walkedIds(*list), repo.lines({"rev-list", dateOrder ? "--date-order" : "--topo-order", "--all"}));
    }
}

// A cancel or a released cache that comes while the pass runs on the workers ends the walk as
// canceled; `canceled` is asked from the workers there.
TEST(PackReadAhead, CancelDuringTheParallelReadEndsAsCanceled)
{
    TestRepo repo = mixedStoreRepo();
    auto db = bt::ObjectDb::open(repo.gitDir(), true);
    ASSERT_TRUE(db.ok());
    for (bool release : {false, true}) {
        auto cache = std::make_shared<bt::CommitInfoCache>("test");
        bt::DbCommitSource source(*db, cache);
        std::atomic<int> asked{0};
        std::mutex releasing;
        bt::RevisionQuery query;
        query.starts = oids(allRefTips(repo));
        query.pageSize = 1000;
        query.canceled = [&] {
            if (++asked < 5)
                return false;
            if (!release)
                return true;
            std::lock_guard lock(releasing);
            cache.reset();
            return false;
        };
        auto list = bt::get_revisions(source, repo.gitDir(), query);
        ASSERT_FALSE(list.ok()) << release;
        EXPECT_TRUE(list.error().is_canceled()) << list.error().text();
        EXPECT_LT(asked.load(), 40) << "the pass went on after the cancel";
    }
}
