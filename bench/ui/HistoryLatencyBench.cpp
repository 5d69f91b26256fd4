// What the user waits for on a long history ($BENCH_REPO), through the real widgets: the first
// visible response (a painted frame, or a window that shows its progress) and the completion,
// each beside the git run it wraps where there is one, timed in the same run.
//
//   BM_LatencyEndAfterFreshLoad     End (and Ctrl+End) on the revision list of a freshly loaded
//                                   tab, one row selected, until the list's next painted frame;
//                                   with the GUI thread's own CPU time.
//   BM_LatencyLineHistory           History for Selected Lines ($BENCH_FILE, lines 1-6): window
//                                   shown with its progress, first rows, all rows.
//   BM_LatencyGitLogLines           git log -L of the same lines.

#include "ui/BenchGit.h"
#include "Commands/CommandSupport.h"
#include "ui/BenchRepository.h"
#include "ui/BenchTab.h"
#include "ui/PaintWatch.h"

#include "Commands/History/HunkHistory.h"
#include "History/HistoryListModel.h"
#include "History/HistoryWindow.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/RevisionTableView.h"
#include "Widgets/Views/BusyIndicator.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QApplication>

#include <benchmark/benchmark.h>


using namespace krel;

namespace {

void BM_LatencyEndAfterFreshLoad(benchmark::State& state, Qt::KeyboardModifiers modifiers)
{
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return;
    double cpu = 0;
    double rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tab = openLoadedTab(module->path());
        tab->resize(1200, 800);
        tab->show();
        RevisionTableView* table = tab->repositoryController()->tableView();
        waitUntil([&] { return table->isVisible() && table->model()->rowCount() > 0; });
        table->selectRow(1);
        table->setFocus();
        QCoreApplication::processEvents();
        PaintWatch watch(table->viewport());
        rows = double(table->model()->rowCount());
        state.ResumeTiming();
        const double cpuBefore = threadCpuMs();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_End, modifiers);
        QApplication::sendEvent(table, &press);
        waitUntil([&] { return watch.painted; });
        cpu += threadCpuMs() - cpuBefore;
        state.PauseTiming();
        tab.reset();
        state.ResumeTiming();
    }
    state.counters["gui_cpu_ms"] = cpu / double(state.iterations());
    state.counters["rows"] = rows;
}
BENCHMARK_CAPTURE(BM_LatencyEndAfterFreshLoad, end, Qt::NoModifier)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LatencyEndAfterFreshLoad, ctrl_end, Qt::ControlModifier)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int firstLine = 1;
constexpr int lastLine = 6;

void BM_LatencyLineHistory(benchmark::State& state)
{
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return;
    const auto tab = openBenchTab(state, module->path());
    if (!tab)
        return;
    double shown = 0, firstRows = 0, revisions = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        HunkHistory::execute(CommandSupport::hostOf(tab->repositoryController()), benchFile(), firstLine, lastLine);
        HistoryWindow* window = nullptr;
        waitUntil([&] { return (window = tab->findChild<HistoryWindow*>()) != nullptr; });
        window->show();
        PaintWatch watch(window);
        waitUntil([&] { return watch.painted; });
        if (!window->isLoaded() && !window->loadingIndicator()->isVisible())
            state.SkipWithError("the window showed no progress while git ran");
        shown += double(timer.elapsed());
        waitUntil([&] { return window->model().rowCount() > 0 || window->isLoaded(); });
        firstRows += double(timer.elapsed());
        waitUntil([&] { return window->isLoaded(); });
        state.SetIterationTime(double(timer.elapsed()) / 1000.0);
        revisions = double(window->model().items().size());
        delete window;
    }
    state.counters["shown_ms"] = shown / double(state.iterations());
    state.counters["first_rows_ms"] = firstRows / double(state.iterations());
    state.counters["revisions"] = revisions;
}
BENCHMARK(BM_LatencyLineHistory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_LatencyGitLogLines(benchmark::State& state)
{
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return;
    const QString range = QStringLiteral("%1,%2:%3").arg(firstLine).arg(lastLine).arg(benchFile());
    for (auto _ : state)
        runBenchGit(module->path(), {QStringLiteral("log"), QStringLiteral("--no-show-signature"),
                                     QStringLiteral("--format=%H%n%aN%n%aE%n%at%n%s"), QStringLiteral("-L"), range});
}
BENCHMARK(BM_LatencyGitLogLines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
