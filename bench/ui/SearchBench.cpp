// The revision list's search bar on $BENCH_REPO with every commit listed: how soon the first
// slice's matches are marked after the debounced request, how long the whole search takes
// against git's own message search, and how soon a cancel ends the search job. Then the search
// tab taking 10,000 results: the GUI thread's time for all of them.

#include "GitValues/Revision.h"
#include "ui/BenchTab.h"
#include "Jobs/Job.h"
#include "RevisionList/RevisionsDataSource.h"
#include "Search/ContextSearchController.h"
#include "Search/SearchResultsModel.h"
#include "Search/SearchTabController.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <thread>

using namespace krel;

namespace {

// Turns the event loop while waiting, because results reach the GUI thread as events. There is no
// time limit: a condition that never clears hangs the benchmark.
void waitWhile(const std::function<bool()>& busy)
{
    while (busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
}

// Time for git to search the messages of all refs, ignoring case. The output is discarded, so
// printing matches costs little. git reads `text` as a regular expression, which makes no
// difference for the plain words used here.
qint64 gitGrepMilliseconds(const QString& repository, const QString& text)
{
    QProcess git;
    git.setWorkingDirectory(repository);
    git.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    git.start(QStringLiteral("git"), {QStringLiteral("log"), QStringLiteral("--all"), QStringLiteral("-i"),
                                     "--grep=" + text, QStringLiteral("--format=%H")});
    git.waitForFinished(-1);
    return timer.elapsed();
}

void BM_ContextSearchOfEveryListedCommit(benchmark::State& state, const char* text)
{
    const char* path = std::getenv("BENCH_REPO");
    if (!path) {
        state.SkipWithError("BENCH_REPO is not set");
        return;
    }
    // Set before the tab opens, so that its first load already lists the whole history; removed
    // again at the end.
    krel::UserDefaults::standard().set(krel::PreferenceKey::maxCommitCount, 100000000);
    auto tab = openBenchTab(state, QString::fromLocal8Bit(path));
    if (!tab)
        return;
    krel::RepositoryController* controller = tab->repositoryController();
    auto* search = controller->findChild<krel::ContextSearchController*>();
    const RevisionsDataSource& source = controller->revisionsDataSource();
    const QString query = QString::fromUtf8(text);
    // True once the list carries matches for this very query. Comparing the text keeps a search
    // left over from another query from counting.
    auto firstApplied = [&] { return source.contextSearch() && source.contextSearch()->searchString == query; };

    double firstTotal = 0;
    double wholeTotal = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        search->refreshContextSearch(query);
        waitWhile([&] { return !firstApplied(); });
        // The timer started before the request, so this includes the debounce delay. It is not
        // restarted either, so the whole-search time below contains the time to the first matches.
        firstTotal += double(timer.nsecsElapsed()) / 1e6;
        waitWhile([&] { return bool(search->activeSearchJob()); });
        wholeTotal += double(timer.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        // Has to be read before the next line clears the search and its matches with it.
        state.counters["matches"] = double(source.contextSearch()->matches.size());
        // Without clearing, the next pass would find the same query already applied and measure
        // almost nothing.
        search->refreshContextSearch(std::nullopt);
        state.ResumeTiming();
    }

    // A cancel, once the search is under way: until its job has ended.
    search->refreshContextSearch(query);
    waitWhile([&] { return !firstApplied(); });
    // Holding the job keeps its status readable after the controller lets go of it. If the search
    // has already ended there is no job, the loop below is skipped and the cancel time is close to
    // zero.
    const std::shared_ptr<krel::Job> job = search->activeSearchJob();
    QElapsedTimer cancel;
    cancel.start();
    search->refreshContextSearch(std::nullopt);
    // Sleeps instead of turning the event loop, so the figure is how long the job itself takes to
    // stop, to within about 100 microseconds, without any GUI work mixed in.
    while (job && job->status() != krel::Job::Status::finished)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    const double cancelMs = double(cancel.nsecsElapsed()) / 1e6;

    const double iterations = double(state.iterations());
    state.counters["rows"] = double(source.rowCount());
    state.counters["first_matches_ms"] = firstTotal / iterations;
    state.counters["whole_search_ms"] = wholeTotal / iterations;
    state.counters["cancel_ms"] = cancelMs;
    // A single git run, unlike the two search times above, which are averages over the iterations.
    state.counters["git_log_grep_ms"] = double(gitGrepMilliseconds(QString::fromLocal8Bit(path), query));
    krel::UserDefaults::standard().remove(krel::PreferenceKey::maxCommitCount);
}
BENCHMARK_CAPTURE(BM_ContextSearchOfEveryListedCommit, few_matches, "number 123456")
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ContextSearchOfEveryListedCommit, many_matches, "side work")
    ->Unit(benchmark::kMillisecond)->Iterations(3);

// CPU time of the calling thread alone: time spent asleep or used by other threads is not counted.
// 2 s and 500,000,000 ns give 2,500 ms.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// 10,000 commits, each with a file, reported from another thread as a search reports them.
void BM_SearchTabTakes10000Results(benchmark::State& state)
{
    benchApplication();
    QTemporaryDir dir;
    // The results are made up below, so the repository needs no more than one empty commit for the
    // tab to open on.
    QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), dir.path()});
    QProcess::execute(QStringLiteral("git"), {QStringLiteral("-C"), dir.path(), QStringLiteral("-c"),
                                              QStringLiteral("user.name=B"), QStringLiteral("-c"),
                                              QStringLiteral("user.email=b@example.org"), QStringLiteral("commit"),
                                              QStringLiteral("-q"), QStringLiteral("--allow-empty"),
                                              QStringLiteral("-m"), QStringLiteral("start")});
    auto tab = openBenchTab(state, dir.path());
    if (!tab)
        return;
    tab->resize(1200, 800);
    tab->show();
    auto* search = tab->findChild<krel::SearchTabController*>();

    std::vector<RevisionWithFiles> results;
    for (int i = 0; i < 10000; ++i) {
        Sha sha;
        // Gives each result its own id, so that 10,000 separate revisions arrive.
        sha.s0 = uint32_t(i + 1);
        // Forty authors take turns, so result 85 is by "Dev 5"; times and subjects differ for each
        // result.
        RevisionHeader header{UserIdentity{QStringLiteral("Dev %1").arg(i % 40), QStringLiteral("dev@example.org")},
                              QDateTime::fromSecsSinceEpoch(1700000000 + i), QStringLiteral("Change number %1").arg(i)};
        std::vector<ChangedFile> files{ChangedFile(std::nullopt, QStringLiteral("src/file%1.cpp").arg(i),
                                                   ChangedFile::Status::modified, ChangedFile::Status::none, false)};
        results.emplace_back(std::make_shared<Revision>(sha, header), std::move(files));
    }
    double guiMs = 0;
    for (auto _ : state) {
        // A path search for text no commit has: its own git run reports nothing.
        search->search(RevisionSearchQuery{RevisionSearchQuery::Type::diffPath, RevisionSearchQuery::Scope::repository,
                                           QStringLiteral("no such path")});
        const auto report = search->matchCallback();
        // Read on the GUI thread, so the work of the feeder thread stays out of the difference.
        const double start = threadCpuMilliseconds();
        // The feeder uses `results` and `report` by reference, so it has to be joined before
        // either goes out of scope.
        std::thread feeder([&] {
            for (const RevisionWithFiles& result : results)
                report(result);
        });
        // Events are handled while the feeder is still reporting, as in a real search; joining
        // first would hold up the GUI thread until the last report. The count relies on the new
        // search having emptied the model, or later passes would end here at once.
        waitWhile([&] { return search->resultsModel()->revisionCount() < 10000; });
        feeder.join();
        // Handles what is still queued after the last row, so that this work is charged to the
        // same pass.
        QCoreApplication::processEvents();
        guiMs += threadCpuMilliseconds() - start;
    }
    state.counters["gui_thread_ms"] = guiMs / double(state.iterations());
}
BENCHMARK(BM_SearchTabTakes10000Results)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
