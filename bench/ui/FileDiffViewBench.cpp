// Selecting a changed file to a painted diff in a repository of 70,000 files (the size of the
// Linux kernel's working tree): the owner's file-diff query, the file diff pane choosing and
// filling its text view, and the first painted frame, for a change of 1,000 lines in one file.
// `git show` of the same file's change is timed in the same run. The repository is made once
// with `git fast-import` and kept in /tmp.

#include "ui/BenchApplication.h"
#include "ui/BenchGit.h"
#include "Diff/File/FileDiffView.h"
#include "Git/Commands/Revision/Files/FileDiff.h"
#include "Git/Diff/RevisionDiffTarget.h"
#include "Jobs/JobMonitor.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryController.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

constexpr int treeFiles = 70000;
constexpr int changedLines = 1000;
const QString bigFile = QStringLiteral("src/kernel/sched/core.c");

QByteArray sourceLines(bool changed)
{
    QByteArray text;
    for (int line = 0; line < 2 * changedLines; ++line)
        text += "\tint value" + QByteArray::number(line) + " = compute(task, " + QByteArray::number(line) + "); /* "
            + (changed && line % 2 == 0 ? "changed" : "kept") + " */\n";
    return text;
}

// A fast-import stream: one commit with the tree of small files and the large one, then a commit
// that changes every other line of the large file.
QByteArray importStream()
{
    QByteArray stream;
    const auto blob = [&](int mark, const QByteArray& data) {
        stream += "blob\nmark :" + QByteArray::number(mark) + "\ndata " + QByteArray::number(data.size()) + "\n" + data
            + "\n";
    };
    blob(1, "/* a small file of the tree */\nint unused;\n");
    blob(2, sourceLines(false));
    blob(3, sourceLines(true));
    const auto commit = [&](const QByteArray& message, bool first) {
        stream += "commit refs/heads/main\ncommitter Bench <b@example.com> 1700000000 +0000\ndata "
            + QByteArray::number(message.size()) + "\n" + message + "\n";
        if (first) {
            for (int i = 0; i < treeFiles; ++i)
                stream += "M 100644 :1 drivers/d" + QByteArray::number(i / 100) + "/f" + QByteArray::number(i % 100)
                    + ".c\n";
            stream += "M 100644 :2 " + bigFile.toUtf8() + "\n";
        } else {
            // Without "from" the commit continues the branch.
            stream += "M 100644 :3 " + bigFile.toUtf8() + "\n";
        }
    };
    commit("tree", true);
    commit("change", false);
    return stream + "done\n";
}

// The repository, made on first use; empty when it cannot be made.
QString benchRepositoryPath()
{
    static const QString path = [] {
        const QString dir = QStringLiteral("/tmp/krel-bench-file-diff-70k");
        if (QFile::exists(dir + "/.made"))
            return dir;
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        if (!runBenchGit(dir, {"init", "-q", "-b", "main"}) ||
            !runBenchGit(dir, {"fast-import", "--quiet", "--done"}, importStream()) ||
            !runBenchGit(dir, {"reset", "-q", "--hard"}))
            return QString();
        QFile marker(dir + "/.made");
        marker.open(QIODevice::WriteOnly);
        return dir;
    }();
    return path;
}

struct FileDiffBench {
    GitModulePtr module;
    std::unique_ptr<krel::RepositoryController> controller;
    Sha change;
};

bool setUp(benchmark::State& state, FileDiffBench& bench)
{
    benchApplication();
    const QString path = benchRepositoryPath();
    if (path.isEmpty()) {
        state.SkipWithError("cannot make the repository");
        return false;
    }
    bench.module = GitModule::locate(path);
    QProcess revParse;
    revParse.setWorkingDirectory(path);
    revParse.start("git", {"rev-parse", "main"});
    revParse.waitForFinished();
    const auto sha = Sha::fromString(QByteArrayView(revParse.readAllStandardOutput().trimmed()));
    if (!bench.module || !sha) {
        state.SkipWithError("cannot open the repository");
        return false;
    }
    bench.change = *sha;
    bench.controller = std::make_unique<krel::RepositoryController>();
    bench.controller->document()->setJobQueue(krel::JobQueue::create());
    bench.controller->document()->setGitModule(bench.module);
    return true;
}

void BM_SelectChangedFileToPaintedDiff(benchmark::State& state)
{
    FileDiffBench bench;
    if (!setUp(state, bench))
        return;
    const ChangedFile file(std::nullopt, bigFile, ChangedFile::Status::modified, ChangedFile::Status::none, false);
    FileDiffView view;
    view.setRepositoryController(bench.controller.get());
    view.resize(1200, 800);
    view.show();
    for (auto _ : state) {
        const auto result = git::revisions::fileDiff(
            bench.module, RevisionDiffTarget::Revision(bench.change), file, 3, false, false,
            std::make_shared<krel::JobMonitor>());
        view.setContent(result);
        view.reload();
        benchmark::DoNotOptimize(view.grab());
    }
}
BENCHMARK(BM_SelectChangedFileToPaintedDiff)->Unit(benchmark::kMillisecond);

void BM_SelectChangedFileGitShow(benchmark::State& state)
{
    FileDiffBench bench;
    if (!setUp(state, bench))
        return;
    for (auto _ : state)
        runBenchGit(bench.module->path(), {"show", "--format=", "main", "--", bigFile});
}
BENCHMARK(BM_SelectChangedFileGitShow)->Unit(benchmark::kMillisecond);

} // namespace
