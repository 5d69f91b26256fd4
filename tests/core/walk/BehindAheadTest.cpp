/*
 * Checks bt_get_behind_ahead_counts, which counts for each pair of commits how many only the first
 * reaches and how many only the second reaches. counts() runs it on hex ids and unpacks the flat
 * result, while gitCounts() asks git rev-list for the same numbers. The tests compare the two with
 * and without a commit-graph file, and cover tags and objects that are not commits.
 */
#include "core/walk/HistoryRepo.h"
#include "core/LastError.h"

#include <gtest/gtest.h>

using namespace krel::test;
using krel::test::lastError;

namespace {

struct Counts {
    BtResult status{};
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
};

Counts counts(TestRepo& repo, const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::vector<BtOidPair> input;
    for (const auto& [a, b] : pairs)
        input.push_back(BtOidPair{btOid(a), btOid(b)});
    BtArray out{};
    Counts c;
    c.status = bt_get_behind_ahead_counts(repo.gitDir().c_str(), input.data(), input.size(), &out);
    if (c.status.rawValue != BT_OK)
        return c;
    // out.count is the number of pairs, not of integers: each pair takes two uint32_t values, so
    // pair 1 sits at items[2] and items[3].
    const auto* items = static_cast<const uint32_t*>(out.items);
    for (uint64_t i = 0; i < out.count; ++i)
        c.pairs.emplace_back(items[2 * i], items[2 * i + 1]);
    bt_free_array(&out);
    return c;
}

std::pair<uint32_t, uint32_t> gitCounts(TestRepo& repo, const std::string& a, const std::string& b)
{
    // With --left-right --count and "a...b", git prints the commits only a reaches, a tab, then
    // those only b reaches, which is the order of the pairs above.
    const auto line = repo.lines({"rev-list", "--left-right", "--count", a + "..." + b}).at(0);
    const size_t tab = line.find('\t');
    return {uint32_t(std::stoul(line.substr(0, tab))), uint32_t(std::stoul(line.substr(tab + 1)))};
}

} // namespace

TEST(BehindAhead, EveryPairOfTipsEqualsGit)
{
    TestRepo repo = makeHistoryRepo();
    auto tips = repo.lines({"for-each-ref", "--format=%(objectname)", "refs/heads", "refs/remotes"});
    tips.push_back(repo.revParse("v0.1"));
    tips.push_back(repo.revParse("HEAD~3"));
    // The graph file stays once written, so the run without it has to come first.
    for (bool graph : {false, true}) {
        if (graph)
            repo.writeCommitGraph();
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& a : tips)
            for (const auto& b : tips)
                pairs.emplace_back(a, b);
        const Counts all = counts(repo, pairs);
        ASSERT_EQ(all.status.rawValue, BT_OK);
        ASSERT_EQ(all.pairs.size(), pairs.size());
        for (size_t i = 0; i < pairs.size(); ++i)
            EXPECT_EQ(all.pairs[i], gitCounts(repo, pairs[i].first, pairs[i].second)) << pairs[i].first << "..." << pairs[i].second;
        // One pair per call gives the same answers as all at once.
        for (size_t i = 0; i < pairs.size(); i += 7)
            EXPECT_EQ(counts(repo, {pairs[i]}).pairs.at(0), all.pairs[i]);
    }
}

TEST(BehindAhead, EdgeCases)
{
    TestRepo repo;
    const std::string a = repo.commit("A");
    repo.branch("side");
    const std::string main1 = repo.commit("main 1");
    repo.checkout("side");
    const std::string b = repo.commit("B");
    repo.checkout("main");
    const std::string m = repo.merge({"side"}, "M");

    const Counts empty = counts(repo, {});
    EXPECT_EQ(empty.status.rawValue, BT_OK);
    EXPECT_TRUE(empty.pairs.empty());

    const Counts c = counts(repo, {{m, m}, {m, b}, {b, m}, {main1, b}, {m, a}});
    ASSERT_EQ(c.status.rawValue, BT_OK);
    using P = std::pair<uint32_t, uint32_t>;
    // M reaches itself and "main 1" beyond B, which gives {2, 0}, and also B beyond A, which gives
    // {3, 0}. "main 1" and B each have one commit the other lacks.
    EXPECT_EQ(c.pairs, (std::vector<P>{{0, 0}, {2, 0}, {0, 2}, {1, 1}, {3, 0}}));

    // No object has this id, and that fails the whole call, unlike the objects below that exist
    // but are not commits.
    EXPECT_EQ(counts(repo, {{m, std::string(40, 'c')}}).status.rawValue, BT_FAILED);
    // An annotated tag counts from its commit, as git counts it; what peels to no commit is an error.
    repo.annotatedTag("v1", "tag of B", b);
    repo.git({"tag", "-a", "-m", "tag of a tag", "v1-outer", "v1"});
    const std::string tag = repo.revParse("v1"), outer = repo.revParse("v1-outer");
    const Counts tagged = counts(repo, {{m, tag}, {outer, main1}});
    ASSERT_EQ(tagged.status.rawValue, BT_OK) << lastError();
    EXPECT_EQ(tagged.pairs, (std::vector<P>{gitCounts(repo, m, tag), gitCounts(repo, outer, main1)}));
    const std::string tree = repo.revParse("HEAD^{tree}");
    repo.git({"tag", "-a", "-m", "tag of a tree", "t-tree", tree});
    // git refuses such a pair; the others still count, so one bad remote-tracking ref cannot
    // fail a whole refresh.
    repo.git({"update-ref", "refs/remotes/origin/tree", tree});
    EXPECT_NE(repo.tryGit({"rev-list", "--left-right", "--count", "refs/remotes/origin/tree...main"}).exitCode, 0);
    for (bool graph : {false, true}) {
        if (graph)
            repo.writeCommitGraph();
        for (const std::string& notCommit : {tree, repo.revParse("t-tree")}) {
            const Counts mixed = counts(repo, {{m, notCommit}, {m, a}, {notCommit, main1}});
            ASSERT_EQ(mixed.status.rawValue, BT_OK) << lastError();
            // Pairs with a non-commit on either side count as {0, 0} and keep their place, so
            // results still line up with the input.
            EXPECT_EQ(mixed.pairs, (std::vector<P>{{0, 0}, gitCounts(repo, m, a), {0, 0}}));
        }
    }
}
