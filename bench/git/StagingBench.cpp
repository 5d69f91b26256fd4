/*
 * Times staging a given list of files in one call, starting from a repository with no index.
 */
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "Git/Repository/GitModule.h"
#include "Git/Status/ChangedFile.h"
#include "Jobs/JobMonitor.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <cstdlib>

using namespace krel;

namespace {

// BENCH_STAGE_REPO: a repository whose files (listed NUL-separated in BENCH_STAGE_PATHS) are not
// yet staged, before its first commit; bench/compare/staging makes one.
void BM_StageFiles(benchmark::State& state)
{
    const char* repo = std::getenv("BENCH_STAGE_REPO");
    const char* list = std::getenv("BENCH_STAGE_PATHS");
    // With no list variable the file has no name and cannot be opened, so the check below covers
    // both an unset variable and an unreadable file.
    QFile paths(list ? QString::fromLocal8Bit(list) : QString());
    if (!repo || !paths.open(QIODevice::ReadOnly)) {
        state.SkipWithError("BENCH_STAGE_REPO and BENCH_STAGE_PATHS are not set");
        return;
    }
    std::vector<ChangedFile> files;
    // A NUL after the last path leaves an empty piece at the end: "a\0b\0" splits into "a", "b"
    // and "".
    for (const QByteArray& path : paths.readAll().split('\0'))
        if (!path.isEmpty())
            files.emplace_back(std::nullopt, QString::fromUtf8(path), ChangedFile::Status::untracked,
                               ChangedFile::Status::untracked, false);
    const QString root = QString::fromLocal8Bit(repo);
    const GitModule module(root, root + "/.git");
    for (auto _ : state) {
        state.PauseTiming();
        // Before the first commit the index is the only record of what is staged, so removing it
        // makes every file untracked again. Timing is paused meanwhile.
        QFile::remove(root + "/.git/index");
        const auto monitor = std::make_shared<krel::JobMonitor>();
        state.ResumeTiming();
        if (!git::workingDirectory::stage(module, files, monitor).ok())
            state.SkipWithError("staging failed");
    }
    state.counters["files"] = double(files.size());
}
BENCHMARK(BM_StageFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
