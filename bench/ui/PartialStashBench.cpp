// The partial stash sheet over 20,000 changed files, each path 120 characters long (2.4 MB of
// paths, beyond the argument-length limit): the sheet made and shown, and the ticked files
// stashed. `git status` over the same changes is timed beside them.

#include "Git/Commands/Stashes/StashChangesOfPaths.h"
#include "Jobs/JobMonitor.h"
#include "Commands/Stash/CreatePartialStashController.h"
#include "Git/Repository/GitModule.h"
#include "Git/Status/ChangedFile.h"
#include "ui/BenchApplication.h"
#include "ui/BenchGit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

// A repository whose files are committed and then rewritten. The three benchmarks share it, so
// each has to leave the modifications in the working tree.
struct ManyChangedFiles {
    QTemporaryDir dir;
    std::shared_ptr<GitModule> module;
    std::vector<ChangedFile> changed;

    ManyChangedFiles()
    {
        const QString path = dir.path();
        runBenchGit(path, {"init", "-q"});
        const QString padding(90, QLatin1Char('x'));
        for (int i = 0; i < 20000; ++i) {
            // Zero padding gives all paths the same length, and i % 100 spreads them over 100
            // folders of 200 files. For i = 12345 the folder is folder045 and the name ends in
            // -file12345.txt.
            const QString relative = QStringLiteral("folder%1/%2-file%3.txt").arg(i % 100, 3, 10, QLatin1Char('0')).arg(padding).arg(i, 5, 10, QLatin1Char('0'));
            // The folder has to exist before the write, since QFile does not create directories.
            // mkpath also succeeds when it is already there.
            QDir(path).mkpath(relative.section('/', 0, 0));
            write(path + "/" + relative, "one\n");
            // Nothing staged, modified in the working tree: this becomes true only after the
            // commit and the second round of writes below.
            changed.emplace_back(std::nullopt, relative, ChangedFile::Status::none, ChangedFile::Status::modified, false);
        }
        runBenchGit(path, {"add", "-A"});
        // The identity is passed on the command line, so the commit does not depend on the user's
        // git configuration.
        runBenchGit(path, {"-c", "user.name=b", "-c", "user.email=b@x", "commit", "-q", "-m", "files"});
        for (const ChangedFile& file : changed)
            write(path + "/" + file.path(), "two\n");
        module = std::make_shared<GitModule>(path, path + "/.git");
    }

    // WriteOnly truncates, so the second write replaces the committed text instead of adding to
    // it.
    static void write(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
};

ManyChangedFiles& twentyThousandFiles()
{
    static ManyChangedFiles repository;
    return repository;
}

void BM_GitStatus20kChanged(benchmark::State& state)
{
    const QString path = twentyThousandFiles().dir.path();
    for (auto _ : state)
        runBenchGit(path, {"status", "--porcelain"});
}
BENCHMARK(BM_GitStatus20kChanged)->Unit(benchmark::kMillisecond);

void BM_PartialStashSheetOpen20k(benchmark::State& state)
{
    benchApplication();
    const auto& repository = twentyThousandFiles();
    // Half of them ticked, the first one far down the list.
    const std::vector<ChangedFile> ticked(repository.changed.begin() + 10000, repository.changed.end());
    for (auto _ : state) {
        // The sheet lives on the stack of the loop body, so its destruction is timed together with
        // its opening.
        krel::CreatePartialStashController sheet(repository.module, ticked, repository.changed);
        sheet.show();
        QCoreApplication::processEvents();
    }
    state.counters["files"] = double(repository.changed.size());
}
BENCHMARK(BM_PartialStashSheetOpen20k)->Unit(benchmark::kMillisecond);

void BM_PartialStashOfAll20k(benchmark::State& state)
{
    const auto& repository = twentyThousandFiles();
    const QString path = repository.dir.path();
    for (auto _ : state) {
        const auto stashed = git::stashes::stashChangesOfPaths(*repository.module, QStringLiteral("all"), repository.changed,
                                                 std::make_shared<krel::JobMonitor>());
        if (!stashed.ok()) {
            // SkipWithError does not leave the loop by itself, hence the break. It also avoids
            // popping a stash that was not made.
            state.SkipWithError(stashed.error().description().toStdString().c_str());
            break;
        }
        state.PauseTiming();
        // Popping brings the modifications back, so the next round and the other benchmarks find
        // the same 20,000 changes. It runs with the clock stopped.
        runBenchGit(path, {"stash", "pop", "-q"});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PartialStashOfAll20k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
