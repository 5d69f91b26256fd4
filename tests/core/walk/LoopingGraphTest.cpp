#include "core/walk/HistoryRepo.h"
#include "core/LastError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string_view>


using namespace krel::test;

namespace {

uint64_t readBe(const std::string& bytes, size_t at, int width)
{
    uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void writeBe32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

size_t chunkOffset(const std::string& graph, std::string_view id)
{
    for (size_t at = 8; at + 12 <= graph.size(); at += 12)
        if (graph.compare(at, 4, id) == 0)
            return readBe(graph, at + 4, 8);
    ADD_FAILURE() << "no " << id << " chunk";
    return 0;
}

std::string bytesOfHex(std::string_view hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size() && bytes.size() < 20; i += 2)
        bytes += char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

uint32_t positionOf(const std::string& graph, const std::string& hex)
{
    const size_t ids = chunkOffset(graph, "OIDL");
    const std::string id = bytesOfHex(hex);
    for (uint32_t pos = 0;; ++pos)
        if (graph.compare(ids + 20 * pos, 20, id) == 0)
            return pos;
}

// Changes the graph file and writes its checksum again, as a faulty writer would leave it:
// nothing but the data gives the damage away.
template <class Change>
void damageGraph(TestRepo& repo, Change&& change)
{
    const std::string path = repo.gitDir() + "/objects/info/commit-graph";
    std::string graph = fileBytes(path);
    change(graph);
    graph.resize(graph.size() - 20);
    graph += bytesOfHex(runProgram({"sha1sum"}, repo.path(), graph).out);
    writeFile(path, graph);
}

// Points `child`'s first parent at position `parent`.
void setFirstParent(TestRepo& repo, const std::string& child, uint32_t parent)
{
    damageGraph(repo, [&](std::string& graph) {
        writeBe32(graph, chunkOffset(graph, "CDAT") + 36 * positionOf(graph, child) + 20, parent);
    });
}

void relinkFirstParent(TestRepo& repo, const std::string& child, const std::string& parent)
{
    setFirstParent(repo, child, positionOf(fileBytes(repo.gitDir() + "/objects/info/commit-graph"), parent));
}

// Zeroes the commit data of the graph positions [first, last).
void zeroCommitData(TestRepo& repo, uint32_t first, uint32_t last)
{
    damageGraph(repo, [&](std::string& graph) {
        const size_t data = chunkOffset(graph, "CDAT");
        std::fill(graph.begin() + long(data + 36 * first), graph.begin() + long(data + 36 * last), '\0');
    });
}

// `length` commits on main and `sideLength` on a branch "side" made at `forkAt`; main checked out.
TestRepo forkedHistory(int length, const std::string& forkAt, int sideLength)
{
    TestRepo repo;
    for (int i = 0; i < length; ++i)
        repo.commit("c" + std::to_string(i));
    repo.branch("side", forkAt);
    repo.checkout("side");
    for (int i = 0; i < sideLength; ++i)
        repo.commit("side " + std::to_string(i));
    repo.checkout("main");
    return repo;
}

std::vector<std::string> walkFrom(TestRepo& repo, const std::vector<std::string>& tips)
{
    const auto starts = btOids(tips);
    BtCommitGraphCache cache = bt_commit_graph_cache_new(repo.gitDir().c_str());
    BtRevisions out{};
    const BtResult status = bt_get_revisions(repo.gitDir().c_str(), starts.data(), starts.size(), false, 10000, 1,
                                             nullptr, 0, &cache, nullptr, &out);
    std::vector<std::string> ids;
    EXPECT_EQ(status.rawValue, BT_OK) << lastError();
    if (status.rawValue == BT_OK) {
        for (uint64_t i = 0; i < out.offset_count; ++i)
            ids.push_back(hexOf(out.oids[out.offsets[i]]));
        bt_free_revisions(&out);
    }
    bt_commit_graph_cache_free(&cache);
    return ids;
}

std::string behindAhead(TestRepo& repo, const std::string& left, const std::string& right)
{
    const BtOidPair pair{btOid(left), btOid(right)};
    BtArray out{};
    const BtResult status = bt_get_behind_ahead_counts(repo.gitDir().c_str(), &pair, 1, &out);
    EXPECT_EQ(status.rawValue, BT_OK) << lastError();
    if (status.rawValue != BT_OK)
        return {};
    const auto* counts = static_cast<const uint32_t*>(out.items);
    const std::string text = std::to_string(counts[0]) + "\t" + std::to_string(counts[1]);
    bt_free_array(&out);
    return text;
}

} // namespace

// A graph whose data cannot be right (parent links that loop or point past its commits, a
// commit at no higher generation than its parent) is not trusted: the objects answer, as git's
// do without the graph. git itself trusts such a graph and lists a part of the history.
TEST(LoopingCommitGraph, WalksAndCountsFromTheObjects)
{
    const struct {
        const char* name;
        void (*damage)(TestRepo&);
    } cases[] = {
        {"its own parent", [](TestRepo& repo) { relinkFirstParent(repo, repo.revParse("main~10"), repo.revParse("main~10")); }},
        {"its child as parent", [](TestRepo& repo) { relinkFirstParent(repo, repo.revParse("main~10"), repo.revParse("main~9")); }},
        {"a parent past the last commit", [](TestRepo& repo) { setFirstParent(repo, repo.revParse("main~10"), 1000); }},
        {"a range of commit data zeroed", [](TestRepo& repo) { zeroCommitData(repo, 12, 20); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo = forkedHistory(40, "main~20", 1);
        // Named before the damage, which misleads git's own reading of "~" too.
        const std::string old = repo.revParse("main~34"), side = repo.revParse("side"), main = repo.revParse("main");
        repo.writeCommitGraph();
        c.damage(repo);

        const std::vector<std::string> noGraph{"-c", "core.commitGraph=false"};
        auto git = [&](std::vector<std::string> args) {
            args.insert(args.begin(), noGraph.begin(), noGraph.end());
            return repo.lines(args);
        };
        EXPECT_EQ(walkFrom(repo, allRefTips(repo)), git({"rev-list", "--topo-order", "--all"}));
        // From one tip alone the walk meets the loop only when its commits wait for each other.
        EXPECT_EQ(walkFrom(repo, {main}), git({"rev-list", "--topo-order", main}));
        EXPECT_EQ(behindAhead(repo, old, main), git({"rev-list", "--left-right", "--count", old + "..." + main}).at(0));
        EXPECT_EQ(behindAhead(repo, side, main), git({"rev-list", "--left-right", "--count", side + "..." + main}).at(0));
    }
}

// A damaged loose commit on one side's own part names its child (or itself) as its parent: the
// ordered walk never hands out the commits of the loop, and the counts come from what each side
// reaches, as git's do.
TEST(LoopingLooseObjects, BehindAheadCountsAgreeWithGit)
{
    const struct {
        const char* name;
        const char* parent; // what main~2, which only main reaches, is made to name as its parent
    } cases[] = {{"its child as parent", "main~1"}, {"its own parent", "main~2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo = forkedHistory(20, "main~5", 3);
        const std::string damaged = repo.revParse("main~2"), parent = repo.revParse(c.parent);
        const std::string main = repo.revParse("main"), side = repo.revParse("side");
        std::string body = repo.git({"cat-file", "commit", damaged});
        const size_t line = body.find("parent ");
        ASSERT_NE(line, std::string::npos);
        body.replace(line + 7, 40, parent);
        const std::string written = repo.git({"hash-object", "-t", "commit", "-w", "--stdin"}, body).substr(0, 40);
        const auto object = [&](const std::string& id) { return repo.gitDir() + "/objects/" + id.substr(0, 2) + "/" + id.substr(2); };
        const std::string bytes = fileBytes(object(written));
        std::filesystem::remove(object(damaged));
        writeFile(object(damaged), bytes);

        EXPECT_EQ(behindAhead(repo, side, main), repo.lines({"rev-list", "--left-right", "--count", side + "..." + main}).at(0));
        EXPECT_EQ(behindAhead(repo, main, side), repo.lines({"rev-list", "--left-right", "--count", main + "..." + side}).at(0));
    }
}
