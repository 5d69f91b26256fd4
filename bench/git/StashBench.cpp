/*
 * Times stashing a chosen set of paths, here all the changes git reports. With the clock stopped,
 * a script recreates the changes, git status lists them, and the application's own parser turns
 * that output into the files to stash.
 */
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/Stashes/StashChangesOfPaths.h"
#include "Git/Repository/GitModule.h"
#include "Jobs/JobMonitor.h"

#include <benchmark/benchmark.h>

#include <QProcess>

#include <cstdlib>

using namespace krel;

namespace {

// BENCH_STASH_REPO: a repository whose changes BENCH_STASH_PREPARE (a shell script run in it)
// makes anew before each run; bench/compare/partial-stash makes both. Every changed file is
// stashed.
void BM_PartialStash(benchmark::State& state)
{
    const char* repo = std::getenv("BENCH_STASH_REPO");
    const char* prepare = std::getenv("BENCH_STASH_PREPARE");
    if (!repo || !prepare) {
        state.SkipWithError("BENCH_STASH_REPO and BENCH_STASH_PREPARE are not set");
        return;
    }
    const QString root = QString::fromLocal8Bit(repo);
    const GitModule module(root, root + "/.git");
    size_t count = 0;
    for (auto _ : state) {
        // Stashing takes the changes out of the working folder, so they have to be made again for
        // each pass, outside the measured time.
        state.PauseTiming();
        QProcess script;
        script.setWorkingDirectory(root);
        // Runs with the repository as its working folder, so a relative script path is looked up
        // there.
        script.start(QStringLiteral("bash"), {QString::fromLocal8Bit(prepare)});
        // Status must not start before the script ends, or it would list only part of the changes.
        script.waitForFinished(-1);
        QProcess status;
        status.setWorkingDirectory(root);
        status.start(QStringLiteral("git"), {"status", "--porcelain", "-z", "--untracked-files=all"});
        status.waitForFinished(-1);
        const auto files = GetChangedFilesGitCommand()
                               .parseLines(GetChangedFilesGitCommand::records(QString::fromUtf8(status.readAllStandardOutput())), {})
                               .changedFiles;
        // Kept outside the loop for the counter, which reports the last pass's number of files.
        count = files.size();
        const auto monitor = std::make_shared<krel::JobMonitor>();
        state.ResumeTiming();
        if (!git::stashes::stashChangesOfPaths(module, std::nullopt, files, monitor).ok())
            state.SkipWithError("stash failed");
    }
    state.counters["files"] = double(count);
}
BENCHMARK(BM_PartialStash)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
