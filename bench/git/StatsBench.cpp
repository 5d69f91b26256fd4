/*
 * Times the repository statistics query from start to parsed result, and reports the number of
 * commits summed over its authors.
 */
#include "BenchRepository.h"
#include "Git/Commands/Log/GetRepositoryStatsGitCommand.h"

#include <benchmark/benchmark.h>

namespace {

// The statistics page's query over the whole history of HEAD: git's log and our counting.
void BM_RepositoryStats(benchmark::State& state)
{
    const auto module = benchModule(state);
    if (!module)
        return;
    int commits = 0;
    for (auto _ : state) {
        const auto stats = krel::GetRepositoryStatsGitCommand().execute(*module, std::nullopt, std::nullopt);
        if (!stats.ok()) {
            state.SkipWithError(stats.error().description().toStdString().c_str());
            return;
        }
        // Reset on each pass so that the counter holds one pass's total; otherwise three passes
        // would report three times the commits.
        commits = 0;
        for (const auto& author : stats.value().authorStats)
            commits += author.totalCommits;
    }
    state.counters["commits"] = commits;
}
BENCHMARK(BM_RepositoryStats)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
