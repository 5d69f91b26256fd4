// The sidebar of a repository tab on $BENCH_REPO (made with `bench/make-repo --branches 10000
// --tags 10000`): a full rebuild of its rows with the outline laid out and painted, and one
// keystroke in its filter field. `git for-each-ref` over the same references is timed beside them.

#include "ui/BenchApplication.h"
#include "ui/BenchGit.h"
#include "RepositoryTab/RefreshRepositoryCommand.h"
#include "RepositoryTab/RepositoryController.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Sidebar/SidebarController.h"
#include "Sidebar/SidebarOutlineView.h"
#include "Widgets/FilterTextField.h"
#include "Widgets/TextFieldWithFirstResponderEvent.h"
#include "Window/KrelWindowController.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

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
        const auto module = OpenRepositoryGitCommand::execute(QString::fromLocal8Bit(path));
        if (!module.ok())
            return made;
        made.tab = std::make_unique<krel::KrelWindowController>();
        made.tab->windowDidLoad();
        made.tab->resize(1200, 800);
        made.tab->show();
        made.tab->showRepository(module.value(), true);
        krel::RepositoryController* controller = made.tab->repositoryController();
        while (!controller->repositoryData() || controller->refreshRepositoryCommand()->activeRefreshJob())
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
    for (auto _ : state) {
        shown->sidebar->rebuild(nullptr);
        view->viewport()->repaint();
    }
    state.counters["references"] = double(shown->sidebar->repositoryData()->references->items().size());
}
BENCHMARK(BM_SidebarFullRebuild)->Unit(benchmark::kMillisecond);

void BM_SidebarFilterKeystroke(benchmark::State& state)
{
    SidebarTab* shown = benchSidebarTab(state);
    if (!shown)
        return;
    auto* field = shown->sidebar->filterTextField()->textField();
    krel::SidebarOutlineView* view = shown->sidebar->outlineView();
    field->setText(QStringLiteral("topic-1"));
    bool longer = true;
    for (auto _ : state) {
        // Typing one more digit, then taking it back.
        field->setText(longer ? QStringLiteral("topic-12") : QStringLiteral("topic-1"));
        view->viewport()->repaint();
        longer = !longer;
    }
    field->clear();
}
BENCHMARK(BM_SidebarFilterKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
