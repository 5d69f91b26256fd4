// Statistics and overview of a large repository ($BENCH_REPO): the statistics page from its query
// to painted charts (the 0.4 s quiet time excluded), the overview's history read, and a change of
// the overview's period repainted.

#include "ui/BenchRepository.h"
#include "Git/Statistics/RepositoryOverviewData.h"
#include "Statistics/DateRangeButton.h"
#include "Statistics/RepositoryOverviewWindow.h"
#include "Statistics/StatisticsPage.h"
#include "Statistics/Treemap.h"

#include <QElapsedTimer>

namespace {

void BM_StatisticsQueryToPaintedCharts(benchmark::State& state)
{
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        StatisticsPage page;
        page.resize(1000, 800);
        page.setGitModule(module);
        bool shown = false;
        QObject::connect(&page, &StatisticsPage::queryStarted, [&] { state.ResumeTiming(); });
        QObject::connect(&page, &StatisticsPage::resultShown, [&] {
            page.grab();
            shown = true;
        });
        page.reload();
        waitUntil([&] { return shown; });
    }
}
BENCHMARK(BM_StatisticsQueryToPaintedCharts)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_OverviewHistoryRead(benchmark::State& state)
{
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return;
    size_t commits = 0;
    for (auto _ : state) {
        const auto data = RepositoryOverviewData::load(*module, nullptr);
        if (!data.ok()) {
            state.SkipWithError(data.error().description().toStdString().c_str());
            return;
        }
        commits = data.value().shas.size();
    }
    state.counters["commits"] = double(commits);
}
BENCHMARK(BM_OverviewHistoryRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A new period (a year off each end), then a new selection, each rebuilt and painted.
void BM_OverviewPeriodChangeRepainted(benchmark::State& state)
{
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return;
    RepositoryOverviewWindow window(nullptr, module);
    window.resize(1200, 800);
    window.show();
    waitUntil([&] { return window.data() != nullptr; });
    const auto [first, last] = window.dateRangeButton()->dateRange();
    bool narrow = true;
    for (auto _ : state) {
        if (narrow)
            window.dateRangeButton()->setDateRange(first.addYears(1) < last ? first.addYears(1) : first, last);
        else
            window.dateRangeButton()->setDateRange(first, last);
        narrow = !narrow;
        window.grab();
        window.treemap()->setSelectedIndexPath(Treemap::IndexPath{0});
        window.grab();
    }
}
BENCHMARK(BM_OverviewPeriodChangeRepainted)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

} // namespace
