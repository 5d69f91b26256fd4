// A repository tab on a large repository ($BENCH_REPO): the time from opening it to the first
// painted page of the revision list, and how long the GUI thread is held while it refreshes
// (a 1 ms timer ticks on the GUI thread throughout; the longest gap between two ticks is the
// longest single stretch of work the event loop did during the refresh).

#include "ui/BenchRepository.h"
#include "ui/GuiStallMeter.h"
#include "RepositoryTab/RefreshRepositoryCommand.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/RevisionTableModel.h"
#include "RevisionList/RevisionTableView.h"
#include "Git/Commands/Repository/Repository.h"
#include "Window/KrelWindowController.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace krel;

namespace {

void BM_OpenRepositoryToFirstPaintedPage(benchmark::State& state)
{
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return;
    QImage frame(1200, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto tab = std::make_unique<krel::KrelWindowController>();
        tab->windowDidLoad();
        tab->showRepository(module, true);
        krel::RepositoryController* controller = tab->repositoryController();
        RevisionTableView* table = controller->tableView();
        table->resize(frame.size());
        waitUntil([&] {
            return table->model()->rowCount() > 0 && !table->model()->index(0, RevisionTableModel::Subject).data().toString().isEmpty();
        });
        {
            QPainter painter(&frame);
            table->render(&painter);
        }
        // The rest of the load and the tab's destruction are no part of the open.
        state.PauseTiming();
        waitUntil([&] { return !controller->document()->refreshRepositoryCommand()->activeRefreshJob(); });
        tab.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenRepositoryToFirstPaintedPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefreshKeepsTheEventLoopResponsive(benchmark::State& state)
{
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return;
    krel::KrelWindowController tab;
    tab.windowDidLoad();
    tab.showRepository(module, false);
    krel::RepositoryController* controller = tab.repositoryController();

    qint64 longestStall = 0;
    for (auto _ : state) {
        // A fresh load each round: the previous data would make the refresh answer "no changes".
        controller->document()->setRepositoryData(nullptr, krel::RefreshSelection::keep());
        const GuiStallMeter meter(longestStall);
        controller->refreshAll();
        while (controller->document()->refreshRepositoryCommand()->activeRefreshJob())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    state.counters["longest_gui_stall_ms"] = double(longestStall);
}
BENCHMARK(BM_RefreshKeepsTheEventLoopResponsive)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
