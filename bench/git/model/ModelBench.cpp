/*
 * Times in-memory work on large generated inputs, with no repository involved: turning a walk
 * record into revision storage, reading that storage row by row with parents, and sorting changed
 * files by path. The random generators have fixed seeds, so each run measures the same data.
 */
#include "CoreBindings/Walks/BtRevisionWalk.h"
#include "Git/Status/ChangedFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

using namespace krel;

namespace {

// A walk record shaped like a real history: mostly single parents, a merge every 20 commits.
struct SyntheticWalk {
    std::vector<BtOid> oids;
    std::vector<uint32_t> offsets;
    // Points into the two vectors above, so it holds only while they neither grow nor go away. A
    // copy of this struct would still point at the original's data.
    BtRevisions record{};

    explicit SyntheticWalk(uint32_t commits)
    {
        std::mt19937 random(7);
        for (uint32_t i = 0; i < commits; ++i) {
            // Marks where this commit's ids begin: its own, then its parents'. Commit 0 is a merge
            // with three ids and commit 1 has two, so the offsets start 0, 3, 5. The last commit
            // has no parents.
            offsets.push_back(uint32_t(oids.size()));
            const int parents = i + 1 == commits ? 0 : (i % 20 == 0 ? 2 : 1);
            for (int k = 0; k <= parents; ++k)
                oids.push_back(BtOid{uint32_t(random()), uint32_t(random()), uint32_t(random()), uint32_t(random()), uint32_t(random())});
        }
        record.oids = oids.data();
        record.oid_count = oids.size();
        record.offsets = offsets.data();
        record.offset_count = offsets.size();
    }
};

void storageFromWalk(benchmark::State& state)
{
    const SyntheticWalk walk(uint32_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(BtRevisionWalk::storage(walk.record, true, false));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(storageFromWalk)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void walkStorageRowsAndParents(benchmark::State& state)
{
    const SyntheticWalk walk(uint32_t(state.range(0)));
    // Built once outside the loop, so only the reading is timed.
    const auto storage = *BtRevisionWalk::storage(walk.record, true, false);
    for (auto _ : state) {
        // Adding up a word of each parent gives the reads a used result, so they cannot be
        // optimized away.
        uint64_t sum = 0;
        auto rows = storage->iterator();
        while (auto handle = rows.next())
            for (auto parents = storage->parentsOf(handle->index()); auto parent = parents.next();)
                sum += parent->s0;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(walkStorageRowsAndParents)->Arg(1000000)->Unit(benchmark::kMillisecond);

void sortChangedFiles(benchmark::State& state)
{
    std::mt19937 random(11);
    std::vector<ChangedFile> files;
    for (int64_t i = 0; i < state.range(0); ++i)
        files.emplace_back(std::nullopt, QString("src/module%1/file%2.cpp").arg(random() % 500).arg(random()),
                           ChangedFile::Status::none, ChangedFile::Status::modified, false);
    for (auto _ : state) {
        // Sorting is done in place, so without a new copy later passes would sort sorted input.
        // The copying is part of the measured time.
        auto copy = files;
        std::sort(copy.begin(), copy.end(),
                  [](const ChangedFile& a, const ChangedFile& b) { return ChangedFile::comparePaths(a, b) < 0; });
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(sortChangedFiles)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
