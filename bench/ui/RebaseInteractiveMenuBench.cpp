// The revision list's interactive-rebase menu for the oldest commit of the repository that
// $BENCH_REPO names (`bench/make-repo`: many commits with merges): the merge check walks the whole
// history. `git rev-list --count HEAD` over the same history is timed beside it.

#include "InteractiveRebase/RebaseInteractive.h"
#include "ui/BenchGit.h"
#include "ui/BenchTab.h"

#include <QMenu>

#include <cstdlib>

using namespace krel;

namespace {

void BM_GitRevListCountHead(benchmark::State& state)
{
    const char* path = std::getenv("BENCH_REPO");
    if (!path) {
        state.SkipWithError("BENCH_REPO is not set");
        return;
    }
    for (auto _ : state)
        runBenchGit(QString::fromLocal8Bit(path), {"rev-list", "--count", "HEAD"});
}
BENCHMARK(BM_GitRevListCountHead)->Unit(benchmark::kMillisecond);

void BM_InteractiveRebaseMenuOldestCommit(benchmark::State& state)
{
    const char* path = std::getenv("BENCH_REPO");
    auto tab = openBenchTab(state, QString::fromLocal8Bit(path ? path : ""));
    if (!tab)
        return;
    krel::RepositoryController* controller = tab->repositoryController();
    const auto& storage = *controller->document()->repositoryData()->revisionStorage;
    const size_t oldest = storage.count() - 1;
    const krel::RevisionRow row{storage.shas()[oldest], RevisionHeader(), {}, storage.parentsOf(oldest).collect(), true};
    for (auto _ : state) {
        QMenu menu;
        krel::RebaseInteractive::addRevisionMenuItems(&menu, controller, row);
        benchmark::DoNotOptimize(menu.actions().size());
    }
    state.counters["commits"] = double(storage.count());
}
BENCHMARK(BM_InteractiveRebaseMenuOldestCommit)->Unit(benchmark::kMillisecond);

} // namespace
