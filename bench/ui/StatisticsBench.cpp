// Statistics and overview of a large repository ($BENCH_REPO): the statistics page from its query
// to painted charts (the 0.4 s quiet time excluded), the overview's history read, and a change of
// the overview's period repainted.

#include "ui/BenchGit.h"
#include "ui/BenchRepository.h"
#include "Git/Statistics/RepositoryOverviewData.h"
#include "Statistics/Overview/CommitsCountDataSource.h"
#include "Statistics/DateRangeButton.h"
#include "Statistics/Overview/RepositoryOverviewWindow.h"
#include "Statistics/Overview/Treemap.h"
#include "Statistics/StatisticsPage.h"

#include <QElapsedTimer>

using namespace krel;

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

// The git run the page's query wraps, over the whole history as a freshly opened page asks.
void BM_StatisticsGitLog(benchmark::State& state)
{
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return;
    for (auto _ : state)
        runBenchGit(module->path(), {QStringLiteral("log"), QStringLiteral("--no-show-signature"),
                                     QStringLiteral("--pretty=format:%at %H %aN"), QStringLiteral("--")});
}
BENCHMARK(BM_StatisticsGitLog)->Unit(benchmark::kMillisecond)->Iterations(3);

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

// The overview loaded once for the changes below.
RepositoryOverviewWindow* loadedOverview(const GitModulePtr& module)
{
    static RepositoryOverviewWindow* window = [&] {
        auto* opened = new RepositoryOverviewWindow(nullptr, module);
        opened->resize(1200, 800);
        opened->show();
        waitUntil([&] { return opened->data() != nullptr; });
        return opened;
    }();
    return window;
}

// A new period, alternately a year shorter and the whole history: tree rebuilt, largest file
// selected, window painted.
void BM_OverviewPeriodChangeRepainted(benchmark::State& state)
{
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return;
    RepositoryOverviewWindow* window = loadedOverview(module);
    const auto [first, last] = window->dateRangeButton()->dateRange();
    bool narrow = true;
    for (auto _ : state) {
        window->dateRangeButton()->setDateRange(narrow && first.addYears(1) < last ? first.addYears(1) : first, last);
        narrow = !narrow;
        window->grab();
    }
}
BENCHMARK(BM_OverviewPeriodChangeRepainted)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

// Selecting the root (every commit of the period) and then the largest file again, painted.
void BM_OverviewSelectionChangeRepainted(benchmark::State& state)
{
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return;
    RepositoryOverviewWindow* window = loadedOverview(module);
    bool root = true;
    for (auto _ : state) {
        window->treemap()->setSelectedIndexPath(root ? Treemap::IndexPath{0}
                                                     : window->dataSource()->tree().largestItemPath());
        root = !root;
        window->grab();
    }
}
BENCHMARK(BM_OverviewSelectionChangeRepainted)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

} // namespace
