// Committing 20,000 staged files, checking out between branches that differ in 20,000 files, and
// listing and resolving 5,000 conflicts: the commands run as jobs (job start to result applied) against the same git command run
// directly, in the same program on the same repository.
#include "BenchRepository.h"
#include "Git/Commands/Checkout/Checkout.h"
#include "Git/Commands/Commit/Commit.h"
#include "Git/Commands/Merge/Merge.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Repository/GitModule.h"
#include "Jobs/JobQueue.h"
#include "Runs/GitRequest.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <future>

using namespace krel;

namespace {

constexpr int fileCount = 20'000;

// A repository of its own, the system git, no user or system configuration.
struct Repository {
    QTemporaryDir dir;
    std::shared_ptr<GitModule> module;

    Repository()
    {
        useIsolatedSystemGit();
        requireGit(dir.path(), {"init", "-q", "-b", "main"});
        // Twenty thousand loose objects would start a gc in the background of every commit.
        requireGit(dir.path(), {"config", "gc.auto", "0"});
        requireGit(dir.path(), {"config", "maintenance.auto", "false"});
        module = std::make_shared<GitModule>(dir.path(), dir.path() + "/.git");
    }

    // Branches "a" and "b" with the same 20,000 paths, each file different, "a" checked out.
    void makeBranchesDifferingInEveryFile()
    {
        QByteArray stream;
        for (const char* branch : {"a", "b"}) {
            stream += QByteArray("commit refs/heads/") + branch + "\ncommitter Bench <bench@krel.invalid> 0 +0000\n"
                      "data 2\n" + branch + "\n";
            if (branch[0] == 'b')
                stream += "from refs/heads/a\n";
            for (int i = 0; i < fileCount; ++i) {
                const QByteArray content = QByteArray(branch) + " " + QByteArray::number(i) + "\n";
                stream += "M 100644 inline d" + QByteArray::number(i / 500) + "/f" + QByteArray::number(i) +
                          "\ndata " + QByteArray::number(content.size()) + "\n" + content;
            }
        }
        requireGit(dir.path(), {"fast-import", "--quiet"}, stream);
        requireGit(dir.path(), {"checkout", "-q", "a"});
    }

    // Branches "a" and "b" that changed the same `count` files of a common base in their own ways,
    // "a" checked out.
    void makeBranchesConflictingInEveryFile(int count)
    {
        QByteArray stream;
        for (const char* branch : {"base", "a", "b"}) {
            stream += QByteArray("commit refs/heads/") + branch + "\ncommitter Bench <bench@krel.invalid> 0 +0000\n"
                      "data " + QByteArray::number(qstrlen(branch)) + "\n" + branch + "\n";
            if (qstrcmp(branch, "base") != 0)
                stream += "from refs/heads/base\n";
            for (int i = 0; i < count; ++i) {
                const QByteArray content = "line one\n" + QByteArray(branch) + " " + QByteArray::number(i) + "\nline three\n";
                stream += "M 100644 inline d" + QByteArray::number(i / 500) + "/f" + QByteArray::number(i) +
                          "\ndata " + QByteArray::number(content.size()) + "\n" + content;
            }
        }
        requireGit(dir.path(), {"fast-import", "--quiet"}, stream);
        requireGit(dir.path(), {"checkout", "-q", "a"});
    }

    // 20,000 new files staged on top of one commit.
    void stageNewFiles()
    {
        QFile(dir.path() + "/README").open(QIODevice::WriteOnly);
        requireGit(dir.path(), {"add", "README"});
        requireGit(dir.path(), {"commit", "-q", "-m", "base"});
        for (int i = 0; i < fileCount; ++i) {
            const QString folder = dir.path() + "/d" + QString::number(i / 500);
            QDir().mkpath(folder);
            QFile file(folder + "/f" + QString::number(i));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray::number(i) + "\n");
        }
        requireGit(dir.path(), {"add", "-A"});
    }
};

// Runs `action` as a job and waits for it to have finished.
bool runAsJob(const std::shared_ptr<JobQueue>& queue,
              const std::function<bool(const std::shared_ptr<JobMonitor>&)>& action)
{
    std::promise<bool> done;
    queue->schedule(std::make_shared<Job>(QStringLiteral("bench"), 0, [&](const std::shared_ptr<JobMonitor>& monitor) {
        done.set_value(action(monitor));
    }));
    return done.get_future().get();
}

double secondsOf(const std::function<bool()>& work, benchmark::State& state)
{
    const auto start = std::chrono::steady_clock::now();
    if (!work())
        state.SkipWithError("the operation failed");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration times git's command and ours one after the other, so that both meet the same load;
// the iteration time is ours, the counters give both and their ratio.
void compare(benchmark::State& state, const std::function<bool()>& gitCommand, const std::function<bool()>& operation,
             const std::function<void()>& between = {})
{
    double gitSeconds = 0;
    double ourSeconds = 0;
    for (auto _ : state) {
        gitSeconds += secondsOf(gitCommand, state);
        if (between)
            between();
        const double ours = secondsOf(operation, state);
        ourSeconds += ours;
        if (between)
            between();
        state.SetIterationTime(ours);
    }
    reportComparedTimes(state, gitSeconds, ourSeconds);
}

void BM_Commit20000StagedFiles(benchmark::State& state)
{
    Repository repo;
    repo.stageNewFiles();
    const QString dir = repo.dir.path();
    const auto queue = JobQueue::create();
    compare(
        state, [&] { return runGit(dir, {"commit", "-m", "many files"}).has_value(); },
        [&] {
            return runAsJob(queue, [&](const auto& monitor) {
                return git::commit::run(repo.module, QStringLiteral("many files"), false, false, false, false,
                                                 monitor)
                    .ok();
            });
        },
        [&] { requireGit(dir, {"reset", "-q", "--soft", "HEAD~1"}); });
}
BENCHMARK(BM_Commit20000StagedFiles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// Checking out "b", then "a" again.
void BM_Checkout20000ChangedFiles(benchmark::State& state)
{
    Repository repo;
    repo.makeBranchesDifferingInEveryFile();
    const QString dir = repo.dir.path();
    const auto queue = JobQueue::create();
    const auto checkout = [&](const char* branch) {
        return runAsJob(queue, [&](const auto& monitor) {
            const Reference reference(Sha{}, QStringLiteral("refs/heads/") + branch, QString::fromLatin1(branch));
            return git::checkout::branch(*repo.module, reference, false, monitor).ok();
        });
    };
    compare(
        state, [&] { return runGit(dir, {"checkout", "b"}) && runGit(dir, {"checkout", "a"}); },
        [&] { return checkout("b") && checkout("a"); });
}
BENCHMARK(BM_Checkout20000ChangedFiles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// From a merge of "b" into "a" stopped on 5,000 conflicts: git takes "b"'s side of every file and
// stages the tree; we list the conflicts as the file-status refresh does and resolve them all
// with the remote side.
void BM_ListAndResolve5000Conflicts(benchmark::State& state)
{
    Repository repo;
    repo.makeBranchesConflictingInEveryFile(5'000);
    const QString dir = repo.dir.path();
    const auto conflict = [&] {
        requireGit(dir, {"reset", "-q", "--hard"});
        runGit(dir, {"merge", "-q", "b"});
    };
    conflict();
    const auto queue = JobQueue::create();
    compare(
        state,
        [&] { return runGit(dir, {"checkout", "--theirs", "."}) && runGit(dir, {"add", "-A"}); },
        [&] {
            return runAsJob(queue, [&](const auto&) {
                GitRequest request;
                request.currentDir = dir;
                request.command = {"--no-optional-locks", "status", "--porcelain", "--untracked-files=all", "-z"};
                const auto response = request.run();
                if (!response.ok())
                    return false;
                std::vector<ChangedFile> conflicts;
                for (auto& file : GetChangedFilesGitCommand()
                                      .parseLines(GetChangedFilesGitCommand::records(response.value().stdoutText), {})
                                      .changedFiles)
                    if (file.changeType() == ChangedFile::ChangeType::unmerged)
                        conflicts.push_back(std::move(file));
                return conflicts.size() == 5'000 &&
                       git::merge::resolveWithSide(*repo.module, conflicts, UnmergedFileVersionType::remote).ok();
            });
        },
        conflict);
}
BENCHMARK(BM_ListAndResolve5000Conflicts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
