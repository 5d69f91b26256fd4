// The sidebar of a repository tab on $BENCH_REPO (made with `bench/make-repo --branches 10000
// --tags 10000`): a full rebuild of its rows with the outline laid out and painted, and one
// keystroke in its filter field, timed until its rows are painted, with the longest time the event
// loop went without a turn on the way ("longest stall"). `git for-each-ref` over the same
// references is timed beside them.

#include "ui/BenchApplication.h"
#include "ui/BenchGit.h"
#include "ui/GuiStallMeter.h"
#include "RepositoryTab/RefreshRepositoryCommand.h"
#include "RepositoryTab/RepositoryController.h"
#include "Git/Commands/Repository/Repository.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "Sidebar/SidebarController.h"
#include "Widgets/TextFields/FilterTextField.h"
#include "Widgets/TextFields/TextFieldWithFirstResponderEvent.h"
#include "Window/KrelWindowController.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace krel;

namespace {

struct SidebarTab {
    std::unique_ptr<krel::KrelWindowController> tab;
    krel::SidebarController* sidebar = nullptr;
};

// The tab of $BENCH_REPO, loaded once for all the sidebar benchmarks.
SidebarTab* benchSidebarTab(benchmark::State& state)
{
    static SidebarTab shown = [] {
        SidebarTab made;
        const char* path = std::getenv("BENCH_REPO");
        if (!path)
            return made;
        benchApplication();
        const auto module = git::repository::open(QString::fromLocal8Bit(path));
        if (!module.ok())
            return made;
        made.tab = std::make_unique<krel::KrelWindowController>();
        made.tab->windowDidLoad();
        made.tab->resize(1200, 800);
        made.tab->show();
        made.tab->showRepository(module.value(), true);
        krel::RepositoryController* controller = made.tab->repositoryController();
        while (!controller->document()->repositoryData() || controller->document()->refreshRepositoryCommand()->activeRefreshJob())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        made.sidebar = made.tab->sidebar();
        return made;
    }();
    if (!shown.sidebar)
        state.SkipWithError("BENCH_REPO is not set or not a repository");
    return shown.sidebar ? &shown : nullptr;
}

void BM_GitForEachRefSidebarRepo(benchmark::State& state)
{
    const char* path = std::getenv("BENCH_REPO");
    if (!path) {
        state.SkipWithError("BENCH_REPO is not set");
        return;
    }
    for (auto _ : state)
        runBenchGit(QString::fromLocal8Bit(path), {"for-each-ref", "--format=%(refname) %(objectname)"});
}
BENCHMARK(BM_GitForEachRefSidebarRepo)->Unit(benchmark::kMillisecond);

void BM_SidebarFullRebuild(benchmark::State& state)
{
    SidebarTab* shown = benchSidebarTab(state);
    if (!shown)
        return;
    krel::SidebarOutlineView* view = shown->sidebar->outlineView();
    const RepositoryDataPtr loaded = shown->sidebar->repositoryData();
    for (auto _ : state) {
        // New references, as a refresh that found changes hands over.
        state.PauseTiming();
        auto data = std::make_shared<RepositoryData>(*loaded);
        data->references = std::make_shared<const RepositoryReferences>(*loaded->references);
        state.ResumeTiming();
        shown->sidebar->setRepositoryData(data);
        view->viewport()->repaint();
    }
    shown->sidebar->setRepositoryData(loaded);
    state.counters["references"] = double(shown->sidebar->repositoryData()->references->items().size());
}
BENCHMARK(BM_SidebarFullRebuild)->Unit(benchmark::kMillisecond);

// Turns the event loop until the filter's rows are in, then paints them.
void waitForFilteredRows(krel::SidebarController* sidebar)
{
    while (!sidebar->showsFilteredRows())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    sidebar->outlineView()->viewport()->repaint();
}

void BM_SidebarFilterKeystroke(benchmark::State& state)
{
    SidebarTab* shown = benchSidebarTab(state);
    if (!shown)
        return;
    auto* field = shown->sidebar->filterTextField()->textField();
    krel::SidebarOutlineView* view = shown->sidebar->outlineView();
    const auto type = [field](Qt::Key key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(field, &press);
    };
    for (QChar c : QStringLiteral("topic-1"))
        type(Qt::Key_unknown, QString(c));
    waitForFilteredRows(shown->sidebar);
    bool longer = true;
    qint64 longestStall = 0;
    for (auto _ : state) {
        GuiStallMeter meter(longestStall);
        // Typing one more digit, then taking it back.
        if (longer)
            type(Qt::Key_2, QStringLiteral("2"));
        else
            type(Qt::Key_Backspace, {});
        waitForFilteredRows(shown->sidebar);
        longer = !longer;
    }
    state.counters["longest stall ms"] = double(longestStall);
    state.counters["matches"] = double(view->model()->rowCount(view->model()->index(0, 0, view->model()->index(0, 0))));
    shown->sidebar->filterTextField()->clearFilter();
}
BENCHMARK(BM_SidebarFilterKeystroke)->Unit(benchmark::kMillisecond);

// The first key typed into the empty filter, one that nearly every reference's name holds ("1" of
// the tags' version numbers), and taking it back: every matching row built, expanded and painted.
void BM_SidebarFilterFirstKeystroke(benchmark::State& state)
{
    SidebarTab* shown = benchSidebarTab(state);
    if (!shown)
        return;
    auto* field = shown->sidebar->filterTextField()->textField();
    qint64 longestStall = 0;
    for (auto _ : state) {
        {
            GuiStallMeter meter(longestStall);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
            QCoreApplication::sendEvent(field, &press);
            waitForFilteredRows(shown->sidebar);
        }
        state.PauseTiming();
        shown->sidebar->filterTextField()->clearFilter();
        waitForFilteredRows(shown->sidebar);
        state.ResumeTiming();
    }
    state.counters["longest stall ms"] = double(longestStall);
}
BENCHMARK(BM_SidebarFilterFirstKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
