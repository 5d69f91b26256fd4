// The visual patch a diff text view shows, with the theme's formats, for a diff of about 100,000
// lines: unified and side by side.

#include "BenchApplication.h"
#include "Diff/VisualPatch.h"
#include "git/LargeDiff.h"

#include <QFontDatabase>
#include <benchmark/benchmark.h>

using namespace krel;

namespace {

// Must be called after benchApplication(), since the font database needs a running GUI
// application.
QTextCharFormat benchBaseFormat()
{
    QTextCharFormat format;
    format.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return format;
}

void BM_VisualPatchUnified(benchmark::State& state)
{
    // Comes first because the font and the palette below are the application's.
    benchApplication();
    const DiffPtr diff = largeBenchDiff();
    const QTextCharFormat base = benchBaseFormat();
    const QPalette palette = QApplication::palette();
    // The diff, format and palette are made outside the loop, so only building the patch is timed.
    // DoNotOptimize keeps the unused result from being dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(VisualPatch::makeUnified(diff, base, false, VisualDiff::Location::unstaged, palette));
    state.counters["lines"] = double(diff->lines.size());
}
BENCHMARK(BM_VisualPatchUnified)->Unit(benchmark::kMillisecond);

void BM_VisualPatchSideBySide(benchmark::State& state)
{
    // The inputs are those of the unified benchmark, so the two times differ only by the layout
    // that is built.
    benchApplication();
    const DiffPtr diff = largeBenchDiff();
    const QTextCharFormat base = benchBaseFormat();
    const QPalette palette = QApplication::palette();
    for (auto _ : state)
        benchmark::DoNotOptimize(VisualPatch::makeSideBySide(diff, base, false, VisualDiff::Location::unstaged, palette));
    state.counters["lines"] = double(diff->lines.size());
}
BENCHMARK(BM_VisualPatchSideBySide)->Unit(benchmark::kMillisecond);

} // namespace
