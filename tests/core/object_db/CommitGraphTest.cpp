/*
 * Checks commit data read through git's commit-graph files against git log and against the commit
 * objects themselves. growHistory builds batches of merges, the tests write one graph file or a
 * chain of layers, and expectGraphMatchesGit compares parents, times and generation numbers commit
 * by commit. The later tests remove, reorder or damage graph files: commits that no usable graph
 * covers must then be answered from their objects, with unknown generation. Expected values have
 * to be taken from git before a graph is damaged, because git log reads the graph as well.
 */
#include "OdbFixtures.h"

#include "object_db/commit_graph/commit_graph.h"
#include "object_db/object_db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

using krel::test::TestRepo;

namespace {

struct GitCommit {
    std::vector<std::string> parents;
    int64_t time = 0;
};

// A line holds the id, the commit time and then the parents, as many as there are. A root commit
// has none, so the inner loop ends at once and its list stays empty.
std::map<std::string, GitCommit> commitsFromGit(TestRepo& repo)
{
    std::map<std::string, GitCommit> out;
    for (const std::string& line : repo.lines({"log", "--all", "--format=%H %ct %P"})) {
        std::istringstream in(line);
        std::string id, parent;
        GitCommit commit;
        in >> id >> commit.time;
        while (in >> parent)
            commit.parents.push_back(parent);
        out[id] = commit;
    }
    return out;
}

// Topological levels and corrected commit dates, as git defines them.
void generations(const std::map<std::string, GitCommit>& commits, const std::string& id,
                 std::map<std::string, std::pair<uint64_t, uint64_t>>& memo)
{
    // Commits reached over several paths are computed once; without the memo, merge after merge
    // would multiply the work.
    if (memo.count(id))
        return;
    // A root commit gets level 1 and its own time.
    uint64_t level = 1, corrected = uint64_t(commits.at(id).time);
    for (const std::string& p : commits.at(id).parents) {
        generations(commits, p, memo);
        // The level is one more than the highest among the parents: parents at 3 and 5 give 6.
        level = std::max(level, memo[p].first + 1);
        // A commit's corrected date must exceed those of its parents. With time 90 and a parent at
        // 100 it becomes 101; with time 200 it stays 200.
        corrected = std::max(corrected, memo[p].second + 1);
    }
    memo[id] = {level, corrected};
}

// Branches and an octopus merge, committed in batches so a split graph gets several layers.
void growHistory(TestRepo& repo, int batch)
{
    // The text changes with each step, 10 to 13 in batch 1, so there is something to commit each
    // time. File and branch names carry the batch number, which keeps batches from clashing and
    // the merge free of conflicts.
    for (int i = 0; i < 4; ++i)
        repo.commitFile("f" + std::to_string(batch), std::to_string(batch * 10 + i), "c" + std::to_string(i));
    const std::string b = "b" + std::to_string(batch);
    // Both branches start behind the tip of main and get a commit of their own. So neither is
    // contained in main, and the merge ends up with three parents: main, x and y.
    repo.branch(b + "x", "HEAD~1");
    repo.branch(b + "y", "HEAD~2");
    repo.checkout(b + "x");
    repo.commitFile("x" + std::to_string(batch), "x", "x");
    repo.checkout(b + "y");
    repo.commitFile("y" + std::to_string(batch), "y", "y");
    repo.checkout("main");
    repo.merge({b + "x", b + "y"}, "octopus " + std::to_string(batch));
}

// Expects a graph that covers all commits, since each one must have a generation number.
// expectCorrected tells whether these numbers are corrected dates or topological levels.
void expectGraphMatchesGit(TestRepo& repo, bool expectCorrected)
{
    // The second argument decides whether the graph is used; the database opened with false serves
    // as a check that has to read the objects.
    auto withGraph = bt::ObjectDb::open(repo.gitDir(), true);
    auto without = bt::ObjectDb::open(repo.gitDir(), false);
    ASSERT_TRUE(withGraph.ok()) << withGraph.error().text();
    ASSERT_TRUE(without.ok());
    ASSERT_TRUE(withGraph->commit_graph().has_value());
    EXPECT_EQ(withGraph->commit_graph()->uses_corrected_dates(), expectCorrected);
    // Each database has its own cache, so a commit loaded through one cannot be handed out as the
    // answer of the other.
    auto graphCache = std::make_shared<bt::CommitInfoCache>("graph");
    auto plainCache = std::make_shared<bt::CommitInfoCache>("plain");
    bt::Inflater inflater;
    const auto commits = commitsFromGit(repo);
    std::map<std::string, std::pair<uint64_t, uint64_t>> memo;
    for (const auto& [id, expected] : commits) {
        SCOPED_TRACE(id);
        auto fromGraph = bt::get_commit_info(*withGraph, graphCache, inflater, krel::test::oid(id));
        auto fromObject = bt::get_commit_info(*without, plainCache, inflater, krel::test::oid(id));
        ASSERT_TRUE(fromGraph.ok()) << fromGraph.error().text();
        ASSERT_TRUE(fromObject.ok()) << fromObject.error().text();
        std::vector<std::string> parents;
        for (const bt::Oid& p : fromGraph->parents.to_vector())
            parents.push_back(bt::format_oid_hex(p));
        EXPECT_EQ(parents, expected.parents);
        EXPECT_EQ(fromGraph->committer_time, expected.time);
        EXPECT_TRUE(fromGraph->parents == fromObject->parents);
        EXPECT_EQ(fromObject->committer_time, expected.time);
        // A commit object stores no generation number, so this value also shows that the graph was
        // not used here.
        EXPECT_EQ(fromObject->generation, bt::CommitInfo::UnknownGeneration);
        // Has to run before memo is read below, because indexing a missing id would insert a pair
        // of zeros.
        generations(commits, id, memo);
        EXPECT_EQ(fromGraph->generation, expectCorrected ? memo[id].second : memo[id].first);
    }
}

} // namespace

TEST(CommitGraph, SingleFileEqualsGitLog)
{
    TestRepo repo;
    for (int batch = 0; batch < 3; ++batch)
        growHistory(repo, batch);
    repo.writeCommitGraph(false);
    expectGraphMatchesGit(repo, true);
}

TEST(CommitGraph, SplitChainEqualsGitLog)
{
    TestRepo repo;
    for (int batch = 0; batch < 3; ++batch) {
        growHistory(repo, batch);
        // Written after each batch, so a layer holds just the commits added since the one before.
        repo.writeCommitGraph(true);
    }
    auto db = bt::ObjectDb::open(repo.gitDir(), true);
    ASSERT_TRUE(db.ok());
    EXPECT_EQ(db->commit_graph()->files().size(), 3u);
    expectGraphMatchesGit(repo, true);
}

TEST(CommitGraph, LayerWithoutCorrectedDatesMakesAllLayersUseLevels)
{
    TestRepo repo;
    growHistory(repo, 0);
    // Generation version 1 stores topological levels without corrected dates, and --split makes
    // this graph the bottom of a chain.
    repo.git({"-c", "commitGraph.generationVersion=1", "commit-graph", "write", "--reachable", "--split=no-merge"});
    growHistory(repo, 1);
    repo.writeCommitGraph(true);
    // Levels and dates cannot be compared with each other, so one layer without dates makes the
    // whole chain fall back to levels.
    expectGraphMatchesGit(repo, false);
}

TEST(CommitGraph, ChainStopsAtFirstMissingLayer)
{
    TestRepo repo;
    std::vector<std::string> tips;
    for (int batch = 0; batch < 3; ++batch) {
        growHistory(repo, batch);
        tips.push_back(repo.revParse("HEAD"));
        repo.writeCommitGraph(true);
    }
    const std::string chainPath = repo.gitDir() + "/objects/info/commit-graphs/commit-graph-chain";
    // The chain file names one layer per line, the bottom layer first.
    const auto layers = krel::test::splitLines(krel::test::runProgram({"cat", chainPath}, repo.path()).out);
    ASSERT_EQ(layers.size(), 3u);
    // With the middle layer gone, the top one cannot be used either, since it builds on the layers
    // below. One file of three remains.
    std::filesystem::remove(repo.gitDir() + "/objects/info/commit-graphs/graph-" + layers[1] + ".graph");

    auto db = bt::ObjectDb::open(repo.gitDir(), true);
    ASSERT_TRUE(db.ok()) << db.error().text();
    EXPECT_EQ(db->commit_graph()->files().size(), 1u);
    auto cache = std::make_shared<bt::CommitInfoCache>("x");
    bt::Inflater inflater;
    const auto commits = commitsFromGit(repo);
    // Commits of the two lost layers must still be found, now through their objects.
    for (const auto& [id, expected] : commits) {
        auto info = bt::get_commit_info(*db, cache, inflater, krel::test::oid(id));
        ASSERT_TRUE(info.ok()) << info.error().text();
        EXPECT_EQ(info->parents.size(), expected.parents.size());
        EXPECT_EQ(info->committer_time, expected.time);
    }
    // The generation tells the source: the tip of the last batch comes from its object and has
    // none, while the tip of the first batch is still in the bottom layer.
    auto last = bt::get_commit_info(*db, cache, inflater, krel::test::oid(tips[2]));
    EXPECT_EQ(last->generation, bt::CommitInfo::UnknownGeneration);
    auto first = bt::get_commit_info(*db, cache, inflater, krel::test::oid(tips[0]));
    EXPECT_NE(first->generation, bt::CommitInfo::UnknownGeneration);
}

namespace {

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Damage that git reports as an invalid graph: the graph is ignored and the objects answer.
struct GraphDamage {
    const char* name;
    // Tells which form the damage function expects: a chain of layers when true, a single graph
    // file when false.
    bool split;
    void (*damage)(TestRepo& repo);
};

void swapFirstTwoChainLayers(TestRepo& repo)
{
    const std::string chain = repo.gitDir() + "/objects/info/commit-graphs/commit-graph-chain";
    const auto layers = krel::test::splitLines(readBytes(chain));
    ASSERT_EQ(layers.size(), 3u);
    // The layer files themselves stay intact; only the order is wrong, with the second layer now
    // named as the bottom.
    krel::test::writeFile(chain, layers[1] + "\n" + layers[0] + "\n" + layers[2] + "\n");
}

// The second id of the lookup table becomes the null id, so the table is no longer ascending.
void nullSecondId(TestRepo& repo)
{
    const std::string path = repo.gitDir() + "/objects/info/commit-graph";
    std::string bytes = readBytes(path);
    // The table of chunks follows the 8-byte file header. An entry takes 12 bytes: a 4-byte name
    // and an 8-byte offset from the start of the file.
    for (size_t at = 8; at + 12 <= bytes.size(); at += 12)
        if (bytes.compare(at, 4, "OIDL") == 0) {
            uint64_t offset = 0;
            // The offset is stored with its highest byte first, so each step shifts what is there
            // and adds the next byte.
            for (int i = 0; i < 8; ++i)
                offset = (offset << 8) | static_cast<unsigned char>(bytes[at + 4 + i]);
            // An id takes 20 bytes, so the second one starts 20 bytes after the start of the
            // chunk.
            std::fill_n(bytes.begin() + offset + 20, 20, '\0');
            krel::test::writeFile(path, bytes);
            return;
        }
    FAIL() << "no OIDL chunk";
}

} // namespace

TEST(CommitGraph, InvalidGraphIsIgnored)
{
    for (const GraphDamage& c : {GraphDamage{"reordered chain", true, swapFirstTwoChainLayers},
                                 GraphDamage{"id table out of order", false, nullSecondId}}) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        for (int batch = 0; batch < 3; ++batch) {
            growHistory(repo, batch);
            if (c.split)
                repo.writeCommitGraph(true);
        }
        // The swap needs three layers and so a write after every batch above; the other damage
        // needs one file over the whole history.
        if (!c.split)
            repo.writeCommitGraph(false);
        const auto commits = commitsFromGit(repo); // before the damage, which misleads git log too
        c.damage(repo);
        EXPECT_NE(repo.tryGit({"commit-graph", "verify"}).exitCode, 0); // git finds the graph invalid
        auto db = bt::ObjectDb::open(repo.gitDir(), true);
        ASSERT_TRUE(db.ok()) << db.error().text();
        // Opening still succeeds; the database simply has no graph.
        EXPECT_FALSE(db->commit_graph().has_value());
        auto cache = std::make_shared<bt::CommitInfoCache>("x");
        bt::Inflater inflater;
        for (const auto& [id, expected] : commits) {
            auto info = bt::get_commit_info(*db, cache, inflater, krel::test::oid(id));
            ASSERT_TRUE(info.ok()) << info.error().text();
            std::vector<std::string> parents;
            for (const bt::Oid& p : info->parents.to_vector())
                parents.push_back(bt::format_oid_hex(p));
            EXPECT_EQ(parents, expected.parents) << id;
        }
    }
}

// A graph found in order is not checked again on the next open, but one damaged since is: in
// place (same size and checksum: only the time tells, even on a coarse clock) or replaced by a
// damaged copy given the same time.
TEST(CommitGraph, GraphDamagedAfterAnEarlierOpenIsIgnored)
{
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced by a copy" : "rewritten in place");
        TestRepo repo;
        growHistory(repo, 0);
        repo.writeCommitGraph(false);
        {
            // This open finds the graph in order, which is what a later open might rely on. The
            // scope closes the database before the file is changed.
            auto db = bt::ObjectDb::open(repo.gitDir(), true);
            ASSERT_TRUE(db.ok()) << db.error().text();
            ASSERT_TRUE(db->commit_graph().has_value());
        }
        const std::filesystem::path path = repo.gitDir() + "/objects/info/commit-graph";
        // Taken before the damage, so that the copy can be given the very same time.
        const auto written = std::filesystem::last_write_time(path);
        const std::string original = readBytes(path.string());
        nullSecondId(repo);
        // The damaged bytes go into a copy, the original content is put back, and the copy is
        // renamed over it. Size and time then equal those seen at the first open, and only the
        // identity of the file differs.
        if (replaced) {
            const std::filesystem::path copy = path.string() + ".copy";
            krel::test::writeFile(copy.string(), readBytes(path.string()));
            krel::test::writeFile(path.string(), original);
            std::filesystem::last_write_time(copy, written);
            std::filesystem::rename(copy, path);
        } else {
            // Set forward by a whole second, because the rewrite may fall within the same clock
            // step as the first write.
            std::filesystem::last_write_time(path, written + std::chrono::seconds(1));
        }
        auto db = bt::ObjectDb::open(repo.gitDir(), true);
        ASSERT_TRUE(db.ok()) << db.error().text();
        EXPECT_FALSE(db->commit_graph().has_value());
    }
}
