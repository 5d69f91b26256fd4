// The commit view's staging lists with 20,000 changed files in 200 folders: the GUI-thread time
// from a new status to the first painted screen (tree and flat list), and of an incremental
// update in which 100 files go and 100 others come. For scale, git's own status of a work tree
// with as many modified files, which the lists wait for before they get anything.

#include "ui/BenchApplication.h"
#include "ui/BenchGit.h"
#include "CommitView/FileLists/StageFileViewController.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace krel;

namespace {

constexpr int fileCount = 20000;

std::vector<ChangedFile> changedFiles(int offset)
{
    std::vector<ChangedFile> files;
    for (int i = offset; i < offset + fileCount; ++i)
        files.emplace_back(std::nullopt, QStringLiteral("folder%1/file%2.txt").arg(i % 200, 3, 10, QLatin1Char('0')).arg(i, 6, 10, QLatin1Char('0')),
                           ChangedFile::Status::none, ChangedFile::Status::modified, false);
    std::sort(files.begin(), files.end(),
              [](const ChangedFile& a, const ChangedFile& b) { return ChangedFile::comparePaths(a, b) < 0; });
    return files;
}

void setLayout(StageFileViewController& lists, ChangedFileOutlineView::LayoutMode mode)
{
    lists.unstagedFileListView()->fileListController().setLayoutMode(mode);
    lists.stagedFileListView()->fileListController().setLayoutMode(mode);
}

void firstScreen(benchmark::State& state, ChangedFileOutlineView::LayoutMode mode)
{
    benchApplication();
    const std::vector<ChangedFile> files = changedFiles(0);
    const auto showLists = [&](benchmark::State* timed) {
        if (timed)
            timed->PauseTiming();
        StageFileViewController lists(nullptr, nullptr);
        lists.resize(400, 800);
        setLayout(lists, mode);
        lists.show();
        if (timed)
            timed->ResumeTiming();
        lists.update(files, {});
        benchmark::DoNotOptimize(lists.grab());
    };
    // The process's first lists pay once for fonts, icons and the heap's growth; that is the
    // cost of the first view of any size, not of 20,000 files.
    for (int i = 0; i < 2; ++i)
        showLists(nullptr);
    for (auto _ : state)
        showLists(&state);
}

void incrementalUpdate(benchmark::State& state)
{
    benchApplication();
    StageFileViewController lists(nullptr, nullptr);
    lists.resize(400, 800);
    lists.show();
    const std::vector<ChangedFile> before = changedFiles(0);
    // 100 files go from the front and 100 new ones come at the end.
    const std::vector<ChangedFile> after = changedFiles(100);
    lists.update(before, {});
    bool forward = true;
    for (auto _ : state) {
        lists.update(forward ? after : before, {});
        benchmark::DoNotOptimize(lists.grab());
        forward = !forward;
    }
}

// A repository whose 20,000 committed files in 200 folders are all modified; empty on failure.
QString modifiedWorkTree(QTemporaryDir& dir)
{
    const auto writeAll = [&](const QByteArray& content) {
        for (int i = 0; i < fileCount; ++i) {
            const QString folder = QStringLiteral("folder%1").arg(i % 200, 3, 10, QLatin1Char('0'));
            QDir(dir.path()).mkpath(folder);
            QFile file(dir.filePath(folder + QStringLiteral("/file%1.txt").arg(i, 6, 10, QLatin1Char('0'))));
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
                return false;
        }
        return true;
    };
    const QString path = dir.path();
    const bool made = runBenchGit(path, {"init", "-q"}) && writeAll("one\n") && runBenchGit(path, {"add", "-A"}) &&
        runBenchGit(path, {"-c", "user.name=Bench", "-c", "user.email=bench@example.com", "commit", "-qm", "files"}) &&
        writeAll("two\n");
    return made ? path : QString();
}

void gitStatusOf20000ModifiedFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = modifiedWorkTree(dir);
    if (path.isEmpty()) {
        state.SkipWithError("could not make the repository");
        return;
    }
    // The first run refreshes the index's stat data; the app's status runs see it refreshed.
    runBenchGit(path, {"status", "--porcelain", "-z"});
    for (auto _ : state)
        benchmark::DoNotOptimize(runBenchGit(path, {"status", "--porcelain", "-z"}));
}

} // namespace

BENCHMARK_CAPTURE(firstScreen, tree, ChangedFileOutlineView::LayoutMode::tree)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(firstScreen, list, ChangedFileOutlineView::LayoutMode::list)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(incrementalUpdate)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(gitStatusOf20000ModifiedFiles)->Unit(benchmark::kMillisecond)->Iterations(10);
