// Commit walks, revision headers and behind/ahead counts over the repository in $BENCH_REPO,
// through the C interface as the application calls it. Each run starts with a fresh commit
// cache, so every commit is read from disk as git reads it.
#include "bt.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

std::string gitDir()
{
    const char* repo = std::getenv("BENCH_REPO");
    if (!repo)
        return {};
    const std::string dotGit = std::string(repo) + "/.git";
    return access(dotGit.c_str(), F_OK) == 0 ? dotGit : std::string(repo);
}

std::vector<BtOid> referenceTips(const std::string& dir)
{
    BtReferences refs{};
    std::vector<BtOid> tips;
    if (bt_get_references(dir.c_str(), false, &refs).rawValue != BT_OK)
        return tips;
    for (uint64_t i = 0; i < refs.count; ++i)
        tips.push_back(refs.references[i].oid);
    bt_free_references(&refs);
    return tips;
}

BtOid referenceTip(const std::string& dir, const std::string& name)
{
    BtReferences refs{};
    BtOid tip{};
    if (bt_get_references(dir.c_str(), true, &refs).rawValue == BT_OK) {
        for (uint64_t i = 0; i < refs.count; ++i)
            if (name == refs.references[i].name)
                tip = refs.references[i].oid;
        bt_free_references(&refs);
    }
    return tip;
}

// Every reference with its tags peeled, as each walk and refresh reads them first.
void BM_References(benchmark::State& state)
{
    const std::string dir = gitDir();
    if (dir.empty()) {
        state.SkipWithError("BENCH_REPO is not set");
        return;
    }
    size_t count = 0;
    for (auto _ : state)
        count = referenceTips(dir).size();
    state.counters["references"] = double(count);
}
BENCHMARK(BM_References)->Unit(benchmark::kMillisecond)->UseRealTime();

// Walks from the given tips in graph order, 10,000 commits a page.
uint64_t walkFrom(const std::string& dir, const std::vector<BtOid>& tips, uint64_t pageCount,
                  std::vector<BtOid>* ids = nullptr)
{
    BtCommitGraphCache cache = bt_commit_graph_cache_new(dir.c_str());
    BtCancellationToken token = bt_cancellation_token_new();
    BtRevisions out{};
    uint64_t commits = 0;
    if (bt_get_revisions(dir.c_str(), tips.data(), tips.size(), false, 10000, pageCount, nullptr, 0, &cache, &token,
                         &out)
            .rawValue == BT_OK) {
        commits = out.offset_count;
        if (ids)
            for (uint64_t i = 0; i < out.offset_count; ++i)
                ids->push_back(out.oids[out.offsets[i]]);
        bt_free_revisions(&out);
    }
    bt_cancellation_token_free(&token);
    bt_commit_graph_cache_free(&cache);
    return commits;
}

// Walks all references, read first as the application reads them.
uint64_t walk(const std::string& dir, uint64_t pageCount, std::vector<BtOid>* ids = nullptr)
{
    return walkFrom(dir, referenceTips(dir), pageCount, ids);
}

// User and system time of the whole process, every thread of the work pool included.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Moves the commit graph aside while a benchmark without it runs, and back afterwards.
class WithoutCommitGraph {
public:
    explicit WithoutCommitGraph(const std::string& dir) : from_(dir + "/objects/info/commit-graph"), to_(from_ + ".away")
    {
        moved_ = std::rename(from_.c_str(), to_.c_str()) == 0;
    }
    ~WithoutCommitGraph()
    {
        if (moved_)
            std::rename(to_.c_str(), from_.c_str());
    }

private:
    std::string from_, to_;
    bool moved_ = false;
};

// Runs `body` on $BENCH_REPO's git directory each iteration, its commit graph moved aside unless
// `graph`, and counts the CPU time of every thread of the process.
template <class Body>
void measureRepository(benchmark::State& state, bool graph, Body body)
{
    const std::string dir = gitDir();
    if (dir.empty()) {
        state.SkipWithError("BENCH_REPO is not set");
        return;
    }
    std::optional<WithoutCommitGraph> away;
    if (!graph)
        away.emplace(dir);
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state)
        body(dir);
    // The CPU column counts the calling thread only.
    state.counters["process_cpu_ms"] =
        benchmark::Counter((processCpuSeconds() - cpuBefore) * 1000.0, benchmark::Counter::kAvgIterations);
}

// The references and their commits' dates with a fresh commit cache, as a repository's first
// refresh reads them.
void referencesWithDates(benchmark::State& state, bool graph)
{
    measureRepository(state, graph, [&](const std::string& dir) {
        const std::vector<BtOid> tips = referenceTips(dir);
        BtCommitGraphCache cache = bt_commit_graph_cache_new(dir.c_str());
        BtArray times{};
        if (bt_get_committer_times(dir.c_str(), tips.data(), tips.size(), &cache, &times).rawValue != BT_OK)
            state.SkipWithError("committer times failed");
        bt_free_array(&times);
        bt_commit_graph_cache_free(&cache);
    });
}

void BM_ReferencesWithDates_Graph(benchmark::State& state) { referencesWithDates(state, true); }
void BM_ReferencesWithDates_NoGraph(benchmark::State& state) { referencesWithDates(state, false); }
BENCHMARK(BM_ReferencesWithDates_Graph)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReferencesWithDates_NoGraph)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr uint64_t kAllPages = uint64_t(1) << 40;

void walkBenchmark(benchmark::State& state, bool graph, uint64_t pages)
{
    uint64_t commits = 0;
    measureRepository(state, graph, [&](const std::string& dir) { commits = walk(dir, pages); });
    state.counters["commits"] = double(commits);
}

// The first page alone, the references read beforehand.
void BM_WalkFirstPageOnly_Graph(benchmark::State& state)
{
    const std::string dir = gitDir();
    if (dir.empty()) {
        state.SkipWithError("BENCH_REPO is not set");
        return;
    }
    const std::vector<BtOid> tips = referenceTips(dir);
    uint64_t commits = 0;
    for (auto _ : state)
        commits = walkFrom(dir, tips, 1);
    state.counters["commits"] = double(commits);
}
BENCHMARK(BM_WalkFirstPageOnly_Graph)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WalkAllTopo_Graph(benchmark::State& state) { walkBenchmark(state, true, kAllPages); }
void BM_WalkAllTopo_NoGraph(benchmark::State& state) { walkBenchmark(state, false, kAllPages); }
void BM_WalkFirstPage_Graph(benchmark::State& state) { walkBenchmark(state, true, 1); }
void BM_WalkFirstPage_NoGraph(benchmark::State& state) { walkBenchmark(state, false, 1); }
BENCHMARK(BM_WalkAllTopo_Graph)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WalkAllTopo_NoGraph)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WalkFirstPage_Graph)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WalkFirstPage_NoGraph)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RevisionHeadersAll(benchmark::State& state)
{
    const std::string dir = gitDir();
    std::vector<BtOid> ids;
    if (dir.empty() || walk(dir, kAllPages, &ids) == 0) {
        state.SkipWithError("BENCH_REPO is not set or has no commits");
        return;
    }
    const std::string workingDir = std::getenv("BENCH_REPO");
    for (auto _ : state) {
        BtRevisionHeaders headers{};
        if (bt_get_revision_headers(workingDir.c_str(), dir.c_str(), ids.data(), ids.size(), &headers).rawValue != BT_OK)
            state.SkipWithError("revision headers failed");
        bt_free_revision_headers(&headers);
    }
    state.counters["commits"] = double(ids.size());
}
BENCHMARK(BM_RevisionHeadersAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// 500 pairs of a feature branch and the main line, as the upstream status asks for them.
void BM_BehindAhead500(benchmark::State& state)
{
    const std::string dir = gitDir();
    if (dir.empty()) {
        state.SkipWithError("BENCH_REPO is not set");
        return;
    }
    const BtOid main = referenceTip(dir, "refs/heads/main");
    std::vector<BtOidPair> pairs;
    BtReferences refs{};
    if (bt_get_references(dir.c_str(), true, &refs).rawValue == BT_OK) {
        for (uint64_t i = 0; i < refs.count && pairs.size() < 500; ++i)
            if (std::strncmp(refs.references[i].name, "refs/heads/feature/", 19) == 0)
                pairs.push_back(BtOidPair{refs.references[i].oid, main});
        bt_free_references(&refs);
    }
    for (auto _ : state) {
        BtArray out{};
        if (bt_get_behind_ahead_counts(dir.c_str(), pairs.data(), pairs.size(), &out).rawValue != BT_OK)
            state.SkipWithError("counts failed");
        bt_free_array(&out);
    }
    state.counters["pairs"] = double(pairs.size());
}
BENCHMARK(BM_BehindAhead500)->Unit(benchmark::kMillisecond)->UseRealTime();

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
long statusKb(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    return 0;
}

// Peak memory of one whole graph-order walk, per commit listed; run it alone in its process
// (--benchmark_filter=WalkMemory). `bytes_per_commit` is the walk's own peak, the references
// read beforehand and the peak reset after them; `with_references` is the process's peak from
// before the references were read.
void BM_WalkMemory(benchmark::State& state)
{
    const std::string dir = gitDir();
    if (dir.empty()) {
        state.SkipWithError("BENCH_REPO is not set");
        return;
    }
    const long start = statusKb("VmRSS");
    uint64_t commits = 0;
    long walkPeak = 0, peak = 0;
    for (auto _ : state) {
        const std::vector<BtOid> tips = referenceTips(dir);
        const long referencesPeak = statusKb("VmHWM");
        std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak to the current size
        const long before = statusKb("VmRSS");
        commits = walkFrom(dir, tips, kAllPages);
        walkPeak = statusKb("VmHWM") - before;
        peak = std::max(referencesPeak, statusKb("VmHWM")) - start;
    }
    state.counters["commits"] = double(commits);
    state.counters["bytes_per_commit"] = commits ? double(walkPeak) * 1024.0 / double(commits) : 0;
    state.counters["with_references"] = commits ? double(peak) * 1024.0 / double(commits) : 0;
}
BENCHMARK(BM_WalkMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
