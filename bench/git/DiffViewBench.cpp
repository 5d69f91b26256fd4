// Rendering a diff of about 100,000 lines for the unified and the side-by-side view, and turning
// 10,000 chosen lines of it into the patch that stages them. bench/compare/diff-views times git
// printing and checking the same diff.

#include "Git/Diff/VisualDiffRenderer.h"
#include "Git/Patch/PartialDiff.h"
#include "Git/Patch/UnifiedDiffExporter.h"
#include "git/LargeDiff.h"

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

void BM_RenderVisualDiffUnified(benchmark::State& state)
{
    const DiffPtr diff = largeBenchDiff();
    for (auto _ : state)
        benchmark::DoNotOptimize(VisualDiffRenderer::unified(diff, false, VisualDiff::Location::unstaged));
    state.counters["lines"] = double(diff->lines.size());
}
BENCHMARK(BM_RenderVisualDiffUnified)->Unit(benchmark::kMillisecond);

void BM_RenderVisualDiffSideBySide(benchmark::State& state)
{
    const DiffPtr diff = largeBenchDiff();
    for (auto _ : state)
        benchmark::DoNotOptimize(VisualDiffRenderer::sideBySide(diff, false, VisualDiff::Location::unstaged));
    state.counters["lines"] = double(diff->lines.size());
}
BENCHMARK(BM_RenderVisualDiffSideBySide)->Unit(benchmark::kMillisecond);

// Every other changed line, up to 10,000, written out for git's apply command.
void BM_PartialPatchOf10000Lines(benchmark::State& state)
{
    const DiffPtr diff = largeBenchDiff();
    std::vector<qint64> chosen;
    for (const Chunk& chunk : diff->chunks)
        for (const SubChunk& sub : chunk.subChunks)
            for (const LineRange& range : {sub.deleted, sub.added})
                for (qint64 i = range.start; i < range.end && chosen.size() < 10000; i += 2)
                    chosen.push_back(i);
    for (auto _ : state) {
        const DiffPtr partial = partialDiff(*diff, PartialDiffMode::stage, chosen);
        benchmark::DoNotOptimize(UnifiedDiffExporter::exportData(*partial));
    }
    state.counters["chosen"] = double(chosen.size());
}
BENCHMARK(BM_PartialPatchOf10000Lines)->Unit(benchmark::kMillisecond);

} // namespace
