// Staging in a large work tree ($BENCH_MONOREPO, made by bench/make-monorepo: 200,010 files, a
// docs/ folder of 5,000): the job behind the commit view's lists, from git's run to the status
// the lists get, as the user starts it. bench/compare/work-tree-staging times git's own command
// for each beside it.

#include "ui/BenchRepository.h"
#include "CommitView/Staging/StageFilesJob.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "Git/Status/RepositoryStatus.h"
#include "Jobs/JobMonitor.h"

#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

GitModulePtr monorepo(benchmark::State& state)
{
    return benchRepository(state, "BENCH_MONOREPO");
}

void git(const GitModule& module, const QStringList& arguments)
{
    QProcess::execute(QStringLiteral("git"), QStringList{QStringLiteral("-C"), module.workTree()} + arguments);
}

// Appends a line to each of the first `count` pages of docs/.
void changeDocs(const GitModule& module, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile page(module.workTree() + QStringLiteral("/docs/page-%1.md").arg(i, 4, 10, QLatin1Char('0')));
        if (page.open(QIODevice::Append))
            page.write("changed\n");
    }
}

// The whole status, as the tab holds it before the user acts.
std::shared_ptr<RepositoryStatus> status(const GitModule& module)
{
    const auto response = git::status::read(module, false, false, {});
    auto status = std::make_shared<RepositoryStatus>();
    if (response.ok())
        status->changedFiles = GetChangedFilesGitCommand()
                                   .parseLines(GetChangedFilesGitCommand::records(response.value().stdoutText), {})
                                   .changedFiles;
    return status;
}

StageFilesJob::Snapshot snapshot(const GitModulePtr& module, bool staged)
{
    StageFilesJob::Snapshot snapshot{module, {}, nullptr, status(*module)};
    for (const ChangedFile& file : snapshot.repositoryStatus->changedFiles)
        if (file.staged() == staged && file.path().startsWith(QLatin1String("docs/")))
            snapshot.files.push_back(file);
    return snapshot;
}

// The docs/ folder of 5,000 staged files unstaged from the staged list's tree; git: `git reset -- docs`.
void BM_WorkTreeUnstageFolder(benchmark::State& state)
{
    const GitModulePtr module = monorepo(state);
    if (!module)
        return;
    changeDocs(*module, 5000);
    for (auto _ : state) {
        state.PauseTiming();
        git(*module, {QStringLiteral("add"), QStringLiteral("docs")});
        const StageFilesJob::Snapshot staged = snapshot(module, true);
        state.ResumeTiming();
        if (!StageFilesJob::unstage(staged, std::make_shared<JobMonitor>()).git.ok())
            state.SkipWithError("unstaging failed");
        state.counters["files"] = double(staged.files.size());
    }
    git(*module, {QStringLiteral("checkout"), QStringLiteral("--"), QStringLiteral("docs")});
}
BENCHMARK(BM_WorkTreeUnstageFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

// 4,996 changed files of docs/ discarded; git: `git checkout -- docs`.
void BM_WorkTreeDiscardFolder(benchmark::State& state)
{
    const GitModulePtr module = monorepo(state);
    if (!module)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        changeDocs(*module, 4996);
        const StageFilesJob::Snapshot changed = snapshot(module, false);
        state.ResumeTiming();
        if (!git::workingDirectory::discard(*module, changed.files, std::make_shared<JobMonitor>()).ok())
            state.SkipWithError("discarding failed");
        state.counters["files"] = double(changed.files.size());
    }
}
BENCHMARK(BM_WorkTreeDiscardFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

// One changed file staged by key, with the status the lists then show; git: `git add FILE`.
void BM_WorkTreeStageOneFile(benchmark::State& state)
{
    const GitModulePtr module = monorepo(state);
    if (!module)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        git(*module, {QStringLiteral("reset"), QStringLiteral("-q")});
        changeDocs(*module, 1);
        const StageFilesJob::Snapshot changed = snapshot(module, false);
        state.ResumeTiming();
        const StageFilesJob::Result result = StageFilesJob::stage(changed, std::make_shared<JobMonitor>());
        if (!result.git.ok() || !result.partial)
            state.SkipWithError("staging failed or read the whole status");
    }
    git(*module, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard")});
}
BENCHMARK(BM_WorkTreeStageOneFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

} // namespace
