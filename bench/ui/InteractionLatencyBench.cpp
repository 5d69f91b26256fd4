// Single interactions on a long history ($BENCH_REPO), through the real widgets: the first
// visible response (a painted frame, or a shown progress) and the completion, each beside the
// git run it wraps where there is one, timed in the same run.
//
//   BM_LatencySelectCommitToDetails  Down in the revision list: the list's next frame, then the
//                                    details pane filled; beside BM_LatencyGitShowOfSelected.
//   BM_LatencyFindNext               Find Next of a message search: the list's next frame with
//                                    the next match selected (the matches are already known).
//   BM_LatencySearchTab              A message search in the Search tab: the tab painted with its
//                                    progress, first result, all results; beside
//                                    BM_LatencyGitLogGrep.
//   BM_LatencyQuickLaunch            Quick Launch opened: its window painted, its first rows.
//   BM_LatencyOrderSwitch            Topological and date order switched: the list's spinner
//                                    painted, its first frame of the new order, the refresh
//                                    ended; beside
//                                    BM_LatencyGitLogFirstPage.

#include "ui/BenchGit.h"
#include "ui/BenchRepository.h"
#include "ui/BenchTab.h"
#include "ui/PaintWatch.h"

#include "QuickLaunch/QuickLaunch.h"
#include "QuickLaunch/QuickLaunchListModel.h"
#include "QuickLaunch/QuickLaunchWindowController.h"
#include "RepositoryTab/RefreshRepositoryCommand.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionsDataSource.h"
#include "Search/ContextSearchController.h"
#include "Search/SearchResultsModel.h"
#include "Search/SearchTabController.h"
#include "Widgets/Views/BusyIndicator.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

// Text of eleven bench/make-repo commit messages ("Change number 1234" and 12340 to 12349).
const QString searchText = QStringLiteral("number 1234");

// Sums of milliseconds over the passes of one benchmark. `report` divides them by the number of
// passes, so it belongs after the loop. `firstResults` is filled by the search benchmark alone;
// while it is 0 its counter is left out.
struct Timings {
    double first = 0;
    double firstResults = 0;
    void report(benchmark::State& state) const
    {
        state.counters["first_response_ms"] = first / double(state.iterations());
        if (firstResults > 0)
            state.counters["first_results_ms"] = firstResults / double(state.iterations());
    }
};

// Returns null when there is no repository or the tab does not open, and callers then return
// before their loop. The tab is really shown, because a hidden widget gets no paint events and the
// waits for a frame depend on them.
std::unique_ptr<KrelWindowController> shownTab(benchmark::State& state)
{
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return nullptr;
    auto tab = openBenchTab(state, module->path());
    if (!tab)
        return nullptr;
    // A fixed size keeps the painted area the same from run to run.
    tab->resize(1200, 800);
    tab->show();
    RevisionTableView* table = tab->repositoryController()->tableView();
    // Callers select row 0 straight away, so the list must have rows before the tab is handed out.
    waitUntil([&] { return table->isVisible() && table->model()->rowCount() > 0; });
    return tab;
}

// Each pass is one step down the list. The counter holds the time to the list's frame; the
// benchmark's own time runs on until the details pane shows the new commit.
void BM_LatencySelectCommitToDetails(benchmark::State& state)
{
    const auto tab = shownTab(state);
    if (!tab)
        return;
    RepositoryController* controller = tab->repositoryController();
    RevisionTableView* table = controller->tableView();
    auto* details = controller->commitDetailsContainer()->findChild<RevisionDetailsController*>();
    // Starts the selection at row 0, in step with `row`: the first Down goes to row 1, which is
    // what the first `++row` gives.
    table->selectRow(0);
    table->setFocus();
    Timings timings;
    int row = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed: the details of the previous selection finish loading first, so that their work
        // does not run into this step's time.
        waitUntil([&] { return details->fullRevisionDetails() && !details->loadFullRevisionDetailsJob(); });
        PaintWatch watch(table->viewport());
        // The commit the key press is about to select, noted beforehand to recognise its details
        // later.
        const Sha next = controller->revisionsDataSource().visualGraph()->sha(++row);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        // sendEvent returns once the key press is handled. The repaint it asks for comes later
        // from the event loop, hence the wait.
        QApplication::sendEvent(table, &press);
        waitUntil([&] { return watch.painted; });
        timings.first += double(timer.elapsed());
        // The sha has to be compared as well: right after the key press the pane may still hold
        // the previous commit's details with no job running, and the first two conditions alone
        // would end the wait too early.
        waitUntil([&] {
            return details->fullRevisionDetails() && !details->loadFullRevisionDetailsJob()
                && details->fullRevisionDetails()->revisionDetails()->sha() == next;
        });
    }
    timings.report(state);
}
// Real time, because the waits include work outside this thread, such as git processes, which its
// CPU time would miss.
BENCHMARK(BM_LatencySelectCommitToDetails)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// git's read of one commit's header and changed files, as the details pane shows them.
void BM_LatencyGitShowOfSelected(benchmark::State& state)
{
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return;
    // Counts from HEAD~1 in the first pass to HEAD~10 in the last, so each pass reads another
    // commit. `~` follows first parents.
    int row = 0;
    for (auto _ : state)
        runBenchGit(module->path(), {QStringLiteral("show"), QStringLiteral("--name-status"),
                                     QStringLiteral("--format=fuller"), QStringLiteral("HEAD~%1").arg(++row)});
}
BENCHMARK(BM_LatencyGitShowOfSelected)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LatencyFindNext(benchmark::State& state)
{
    const auto tab = shownTab(state);
    if (!tab)
        return;
    RepositoryController* controller = tab->repositoryController();
    RevisionTableView* table = controller->tableView();
    auto* search = controller->findChild<ContextSearchController*>();
    search->refreshContextSearch(searchText);
    // Both conditions are needed: the search must have been set on the data source, and its job
    // must be over. After that a pass only moves the selection, and the match count can be read
    // after the loop.
    waitUntil([&] { return controller->revisionsDataSource().contextSearch() && !search->activeSearchJob(); });
    table->selectRow(0);
    for (auto _ : state) {
        state.PauseTiming();
        PaintWatch watch(table->viewport());
        // Kept to tell a real move from a mere repaint: a frame with the selection unchanged ends
        // the benchmark with an error.
        const QList<int> before = table->selectedRowNumbers();
        state.ResumeTiming();
        search->selectNextContextSearchMatch(false);
        waitUntil([&] { return watch.painted; });
        if (table->selectedRowNumbers() == before) {
            state.SkipWithError("no next match");
            break;
        }
    }
    state.counters["matches"] = double(controller->revisionsDataSource().contextSearch()->matches.size());
}
BENCHMARK(BM_LatencyFindNext)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// One timer runs through all three stages of a pass, so the figures are cumulative: first results
// after 40 ms, with the progress shown at 10 ms, count as 40 and not 30.
void BM_LatencySearchTab(benchmark::State& state)
{
    const auto tab = shownTab(state);
    if (!tab)
        return;
    auto* search = tab->findChild<SearchTabController*>();
    bool finished = false;
    QObject::connect(search, &SearchTabController::searchFinished, search, [&] { finished = true; });
    Timings timings;
    double results = 0;
    for (auto _ : state) {
        // Must be cleared before the search starts. Left true from the previous pass, it would
        // satisfy the next two waits at once.
        finished = false;
        QElapsedTimer timer;
        timer.start();
        search->search(RevisionSearchQuery{RevisionSearchQuery::Type::message, RevisionSearchQuery::Scope::repository,
                                           searchText});
        // `finished` covers a search that ends before this wait ever sees it in progress. In the
        // next wait it covers a search with no results.
        waitUntil([&] { return search->isSearchInProgress() || finished; });
        timings.first += double(timer.elapsed());
        waitUntil([&] { return search->resultsModel()->revisionCount() > 0 || finished; });
        timings.firstResults += double(timer.elapsed());
        waitUntil([&] { return finished && !search->isSearchInProgress(); });
        // Overwritten in each pass, so the counter shows the last search's result count and not a
        // sum.
        results = double(search->resultsModel()->revisionCount());
    }
    timings.report(state);
    state.counters["results"] = results;
}
BENCHMARK(BM_LatencySearchTab)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_LatencyGitLogGrep(benchmark::State& state)
{
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return;
    // Searches the messages of commits reachable from any reference and lists the changed files of
    // each match.
    for (auto _ : state)
        runBenchGit(module->path(), {QStringLiteral("log"), QStringLiteral("--all"), QStringLiteral("--name-status"),
                                     "--grep=" + searchText, QStringLiteral("--format=%H%n%aN%n%aE%n%at%n%s")});
}
BENCHMARK(BM_LatencyGitLogGrep)->Unit(benchmark::kMillisecond)->Iterations(3);

// The counter stops at the window's first frame. The time of the pass goes on until the palette
// has rows and no refresh is pending.
void BM_LatencyQuickLaunch(benchmark::State& state)
{
    const auto tab = shownTab(state);
    if (!tab)
        return;
    Timings timings;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QuickLaunch::toggle(tab.get(), false);
        QuickLaunchWindowController* palette = QuickLaunch::current();
        // The palette exists only after `toggle`, so the watch can be set no earlier. The timer is
        // already running, so opening the window is counted.
        PaintWatch watch(palette);
        waitUntil([&] { return watch.painted; });
        timings.first += double(timer.elapsed());
        waitUntil([&] { return palette->model()->rowCount() > 0 && !palette->isRefreshPending(); });
        state.PauseTiming();
        palette->close();
        // Lets the events of the close run, untimed, before the next pass calls `toggle` again.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    timings.report(state);
}
BENCHMARK(BM_LatencyQuickLaunch)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Each pass flips the preference from its current value, so four passes make two switches in each
// direction. All times are counted from the moment of the switch.
void BM_LatencyOrderSwitch(benchmark::State& state)
{
    const auto tab = shownTab(state);
    if (!tab)
        return;
    RepositoryController* controller = tab->repositoryController();
    RevisionTableView* table = controller->tableView();
    UserDefaults& defaults = UserDefaults::standard();
    // The defaults object is shared with the rest of the process, so the value is remembered here
    // and put back after the loop, whatever the number of passes.
    const bool original = defaults.value(PreferenceKey::useTopologicalCommitOrder);
    Timings timings;
    double firstPage = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The data before the switch. Once the document's pointer differs from it, the refresh has
        // put new data in place.
        const RepositoryDataPtr before = controller->document()->repositoryData();
        state.ResumeTiming();
        auto* spinner = table->viewport()->findChild<BusyIndicator*>();
        // Watched before the preference changes, so that the spinner's first frame cannot be
        // missed.
        PaintWatch spun(spinner);
        QElapsedTimer timer;
        timer.start();
        defaults.set(PreferenceKey::useTopologicalCommitOrder, !defaults.value(PreferenceKey::useTopologicalCommitOrder));
        // New data also ends this wait, as a fast refresh may be done before the spinner is ever
        // painted. The first response is then the arrival of the data.
        waitUntil([&] { return spun.painted || controller->document()->repositoryData() != before; });
        timings.first += double(timer.elapsed());
        waitUntil([&] { return controller->document()->repositoryData() != before; });
        // Created only now, so that frames painted while the old order was still shown do not
        // count as the first frame of the new one.
        PaintWatch watch(table->viewport());
        waitUntil([&] { return watch.painted; });
        firstPage += double(timer.elapsed());
        // The refresh may go on after its first page. Waiting for its job to end keeps it from
        // overlapping the next switch, and puts the whole refresh into the time of the pass.
        waitUntil([&] { return !controller->document()->refreshRepositoryCommand()->activeRefreshJob(); });
    }
    defaults.set(PreferenceKey::useTopologicalCommitOrder, original);
    timings.report(state);
    state.counters["first_page_ms"] = firstPage / double(state.iterations());
}
BENCHMARK(BM_LatencyOrderSwitch)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

// The first page of either order from git itself.
void BM_LatencyGitLogFirstPage(benchmark::State& state, const char* order)
{
    // `order` is the git option passed in by the two registrations below, so both orders are timed
    // by the same code and differ in that argument alone.
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return;
    for (auto _ : state)
        runBenchGit(module->path(), {QStringLiteral("log"), QString::fromLatin1(order), QStringLiteral("--all"),
                                     QStringLiteral("-n"), QStringLiteral("200"), QStringLiteral("--format=%H %P")});
}
BENCHMARK_CAPTURE(BM_LatencyGitLogFirstPage, topological, "--topo-order")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LatencyGitLogFirstPage, date, "--date-order")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
