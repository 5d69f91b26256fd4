/*
 * Times opening a repository and refreshing it again when nothing has changed. The first load runs
 * in the order refresh, headers, status, because the headers are read for shas taken from the
 * refresh's revision storage. The second benchmark does one untimed refresh and hands its result
 * to each timed one as the state to compare with. Both use the built-in default options, so stored
 * preferences do not sway the numbers.
 */
#include "BenchRepository.h"
#include "CoreBindings/Walks/BtRevisionHeaderList.h"
#include "CoreBindings/Walks/CommitGraphCache.h"
#include "Git/Commands/Refresh/Refresh.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Runs/GitRequest.h"
#include "platform/PreferenceKey.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace krel;


namespace {

constexpr uint64_t firstPage = 200; // rows a window shows before scrolling, with room
// The settings a new user has, whatever this machine's user stored.
const RevisionListOptions defaultOptions{krel::PreferenceKey::useTopologicalCommitOrder.fallback,
                                         krel::PreferenceKey::maxCommitCount.fallback};

void firstPageHeaders(const GitModule& module, const RevisionStorage& storage)
{
    // Takes at most firstPage shas, or all of them in a shorter history: 40 commits give 40, 1,000
    // give 200.
    const std::vector<Sha> shas(storage.shas().begin(),
                                storage.shas().begin() + std::min<size_t>(firstPage, storage.count()));
    benchmark::DoNotOptimize(BtRevisionHeaderList::read(module.path(), module.mainGitDirectory(), shas));
}

// Runs git status and parses it with the application's own parser. A failed command returns 0, the
// same as a working copy without changes.
size_t workingCopyStatus(const GitModule& module)
{
    krel::GitRequest request;
    request.currentDir = module.path();
    request.command = QStringList{"-c", "core.quotepath=false", "status", "--porcelain", "-z", "--untracked-files=all"};
    const auto response = request.run({.silent = true});
    if (!response.ok())
        return 0;
    return GetChangedFilesGitCommand().parseLines(GetChangedFilesGitCommand::records(response.value().stdoutText), {})
        .changedFiles.size();
}

// ru_maxrss is in kilobytes on Linux, so 204,800 becomes 200 MB. It is the highest point since the
// process started, so benchmarks run earlier in the same process count too.
void reportPeakMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}

// References, the revision walk, the first page's headers and the working-copy status, as the
// first refresh of a new tab does them.
void BM_FirstLoad(benchmark::State& state)
{
    const auto module = benchModule(state);
    if (!module)
        return;
    size_t commits = 0;
    for (auto _ : state) {
        // A new cache object for each pass, and no previous data passed to refresh, so that every
        // pass is a first load.
        CommitGraphCache cache(module->path());
        const auto data = git::repository::refresh(*module, false, defaultOptions, nullptr,
                                                   Subdomain::none, cache,
                                                   std::make_shared<krel::JobMonitor>());
        if (!data.ok()) {
            state.SkipWithError(data.error().description().toStdString().c_str());
            return;
        }
        commits = data.value()->revisionStorage->count();
        firstPageHeaders(*module, *data.value()->revisionStorage);
        benchmark::DoNotOptimize(workingCopyStatus(*module));
    }
    state.counters["commits"] = double(commits);
    reportPeakMemory(state);
}
BENCHMARK(BM_FirstLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// A refresh that finds nothing new must not walk history.
void BM_RefreshNothingNew(benchmark::State& state)
{
    const auto module = benchModule(state);
    if (!module)
        return;
    // Shared by the first refresh and all timed ones, unlike in BM_FirstLoad.
    CommitGraphCache cache(module->path());
    const auto first = git::repository::refresh(*module, false, defaultOptions, nullptr,
                                                Subdomain::none, cache,
                                                std::make_shared<krel::JobMonitor>());
    if (!first.ok()) {
        state.SkipWithError(first.error().description().toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        const auto again = git::repository::refresh(*module, false, defaultOptions, first.value(),
                                                    Subdomain::none, cache,
                                                    std::make_shared<krel::JobMonitor>());
        // Here the error kind noChanges is the expected outcome. A refresh that succeeds has found
        // something new, and any other error is a real failure; both stop the benchmark. ok() is
        // tested first because only a failed result has an error to look at.
        if (again.ok() || again.error().kind != krel::ResultError::Kind::noChanges) {
            state.SkipWithError("the repository changed during the benchmark");
            return;
        }
    }
    state.counters["references"] = double(first.value()->references->referenceStorage()->refs().size());
}
BENCHMARK(BM_RefreshNothingNew)->Unit(benchmark::kMillisecond);

} // namespace
