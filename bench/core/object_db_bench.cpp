/*
 * Times the object store at four jobs: reading whole commits and trees, decoding the start of
 * commit streams, and opening a store with many packs or a large configuration. The first two work
 * on $BENCH_REPO and skip themselves without it; the other two make their own repositories in the
 * temporary folder and reuse them in later runs. Inputs are prepared before the timed loops and
 * kept in function-local statics, so a process prepares them once however often the library calls
 * a benchmark.
 */
#include "object_db/inflater.h"
#include "object_db/object_db.h"
#include "object_db/small_inflate.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The exit status is not looked at, so a command that fails shows only as empty or short output.
std::string capture(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, got);
        pclose(pipe);
    }
    return out;
}

// The commits and trees of $BENCH_REPO in pack order, the order `git cat-file --unordered` uses.
const std::vector<bt::Oid>& commitsAndTrees(const std::string& repo)
{
    // Filled by the first call alone: a later call with another `repo` would still get the first
    // one's ids.
    static const std::vector<bt::Oid> ids = [&] {
        std::vector<bt::Oid> out;
        const std::string list = capture("git -C '" + repo +
                                         "' cat-file --batch-all-objects --unordered "
                                         "--batch-check='%(objectname) %(objecttype)'");
        // Relies on every line ending in a newline, as git prints them: `pos` moves just past it
        // and reaches the size of the list after the last line.
        for (size_t pos = 0; pos < list.size();) {
            const size_t nl = list.find('\n', pos);
            const std::string_view line(list.data() + pos, nl - pos);
            // The type is matched with the space before it, so blobs and tags drop out. The id is
            // the first 40 characters, the hex form of a SHA-1.
            if (line.ends_with(" commit") || line.ends_with(" tree"))
                out.push_back(bt::parse_oid(line.substr(0, 40)).value());
            pos = nl + 1;
        }
        return out;
    }();
    return ids;
}

// A bare repository has no .git inside it and is itself the git directory.
std::string gitDirOf(const std::string& repo)
{
    return std::filesystem::exists(repo + "/.git") ? repo + "/.git" : repo;
}

// bench/compare/object_db_read, which times git on the same objects.
void BM_ReadCommitsAndTrees(benchmark::State& state)
{
    const char* repo = std::getenv("BENCH_REPO");
    if (!repo) {
        state.SkipWithError("BENCH_REPO is not set");
        return;
    }
    const auto& ids = commitsAndTrees(repo);
    size_t bytes = 0;
    for (auto _ : state) {
        // Store and inflater are made inside the timed loop, so opening counts in the time and
        // nothing they held in one iteration helps the next.
        auto db = bt::ObjectDb::open(gitDirOf(repo), false);
        bt::Inflater inflater;
        for (const bt::Oid& id : ids) {
            auto object = db->read_object(id, inflater);
            // An error and a successful result that holds no object both end the benchmark, so the
            // timing never covers a partial read.
            if (!object.ok() || !*object) {
                state.SkipWithError("object read failed");
                return;
            }
            bytes += (*object)->data.size();
        }
    }
    state.counters["objects"] = double(ids.size());
    // `bytes` has grown over all iterations, so it is not multiplied by their number.
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_ReadCommitsAndTrees)->Unit(benchmark::kMillisecond);

// The deflated streams of the commits of $BENCH_REPO's first pack, each with its inflated size.
struct CommitStreams {
    std::string pack;
    // The views point into `pack`, so they are valid only while that string lives unchanged; a
    // copy of the struct would still point into the first one's bytes.
    std::vector<std::pair<std::string_view, size_t>> streams;
};

const CommitStreams& commitStreams(const std::string& repo)
{
    static const CommitStreams streams = [&] {
        CommitStreams out;
        const std::string packDir = gitDirOf(repo) + "/objects/pack/";
        std::string base;
        // With several packs the one listed last is kept. Cutting the five characters of ".pack"
        // leaves the name that the pack and its index share.
        for (const auto& entry : std::filesystem::directory_iterator(packDir))
            if (entry.path().extension() == ".pack")
                base = entry.path().string().substr(0, entry.path().string().size() - 5);
        if (base.empty())
            return out;
        std::ifstream file(base + ".pack", std::ios::binary);
        out.pack.assign(std::istreambuf_iterator<char>(file), {});
        // Each line of show-index starts with the object's offset, and stoull stops at the space
        // after it. The lines come in order of id, so the offsets are sorted to make each object
        // end where the next begins.
        std::istringstream index(capture("git show-index < '" + base + ".idx'"));
        std::vector<uint64_t> offsets;
        for (std::string line; std::getline(index, line);)
            offsets.push_back(std::stoull(line));
        std::sort(offsets.begin(), offsets.end());
        // The pack closes with a 20-byte checksum; its start serves as the end of the last object.
        offsets.push_back(out.pack.size() - 20);
        const auto* bytes = reinterpret_cast<const uint8_t*>(out.pack.data());
        for (size_t k = 0; k + 1 < offsets.size(); ++k) {
            uint64_t at = offsets[k];
            uint8_t c = bytes[at++];
            // Bits 4 to 6 of the first byte are the type, and 1 is a commit stored whole. Commits
            // stored as deltas carry another type and are left out.
            if (((c >> 4) & 7) != 1)
                continue;
            // The low four bits start the size, and each further byte adds seven higher bits while
            // the top bit is set. For 0x9D 0x0A the type is 1 and the size 13 + (10 << 4) = 173,
            // with the stream starting at the third byte.
            size_t size = c & 15;
            for (unsigned shift = 4; c & 0x80; shift += 7) {
                c = bytes[at++];
                size |= size_t(c & 0x7f) << shift;
            }
            out.streams.emplace_back(std::string_view(out.pack).substr(at, offsets[k + 1] - at), size);
        }
        return out;
    }();
    return streams;
}

// Inflating the head of every commit on one thread, as a walk without a commit graph reads it.
void BM_DecodeCommitHeads(benchmark::State& state)
{
    const char* repo = std::getenv("BENCH_REPO");
    if (!repo) {
        state.SkipWithError("BENCH_REPO is not set");
        return;
    }
    const auto& streams = commitStreams(repo).streams;
    char out[512];
    size_t produced = 0;
    // No commit is asked for more than the 512 bytes of `out`. A stream the decoder returns
    // nothing for adds nothing to `produced` but still counts as a commit below.
    for (auto _ : state)
        for (const auto& [stream, size] : streams)
            if (const auto small = bt::small_inflate(stream, out, std::min(size, sizeof out), nullptr, {"committer ", ""}))
                produced += small->produced;
    state.counters["commits"] = double(streams.size());
    // The rate is commits times 1e-9 per second of one iteration, and inverting it gives
    // nanoseconds per commit: 1,000 commits in 2 ms give 0.0005, inverted 2,000.
    state.counters["ns_per_commit"] = benchmark::Counter(double(streams.size()) * 1e-9,
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(produced);
}
BENCHMARK(BM_DecodeCommitHeads)->Unit(benchmark::kMillisecond);

// A repository made once in the temporary folder: `steps` run inside it after `git init`.
// Empty when they fail.
std::string madeRepository(const std::string& name, const std::string& steps)
{
    const std::string path = std::filesystem::temp_directory_path() / name;
    const std::string made = path + "/.git/made-for-bench";
    // The marker is touched last under `set -e`, so a repository whose making broke off has none
    // and is wiped and made again. One that has it is reused without comparing `steps`: changed
    // steps need a new name or the old folder removed.
    if (!std::filesystem::exists(made)) {
        const std::string script = "set -e; rm -rf '" + path + "'; git init -q '" + path + "'; cd '" + path + "'; " +
                                   steps + "; touch '" + made + "'";
        if (std::system(script.c_str()) != 0)
            return std::string();
    }
    return path;
}

// Opening maps the indexes only: it must stay cheap however many packs there are.
void BM_OpenWithManyPacks(benchmark::State& state)
{
    // A plain `git repack` packs only the loose objects, so each of the 100 rounds leaves one more
    // pack instead of merging the earlier ones.
    static const std::string dir = madeRepository("krel-bench-many-packs",
                                                  "for i in $(seq 1 100); do echo $i > f; git add f; "
                                                  "git -c user.name=b -c user.email=b@b commit -q -m $i; "
                                                  "git repack -q; done");
    if (dir.empty()) {
        state.SkipWithError("could not make the repository");
        return;
    }
    size_t packs = 0;
    for (auto _ : state) {
        auto db = bt::ObjectDb::open(dir + "/.git", false);
        packs = db->packs().size();
        benchmark::DoNotOptimize(packs);
    }
    state.counters["packs"] = double(packs);
}
BENCHMARK(BM_OpenWithManyPacks)->Unit(benchmark::kMicrosecond);

// Every call of the C interface opens the store and looks at the configuration: one of 800 KB
// (200,000 `k=v` lines in one section) must not cost each call its whole parse.
void BM_OpenWithLargeConfig(benchmark::State& state)
{
    static const std::string dir = madeRepository(
        "krel-bench-large-config",
        "awk 'BEGIN { print \"[big]\"; for (i = 0; i < 200000; i++) print \"k=v\" }' >> .git/config");
    if (dir.empty()) {
        state.SkipWithError("could not make the repository");
        return;
    }
    for (auto _ : state) {
        auto db = bt::ObjectDb::open(dir + "/.git", false);
        benchmark::DoNotOptimize(db.ok());
    }
}
BENCHMARK(BM_OpenWithLargeConfig)->Unit(benchmark::kMicrosecond);

} // namespace
