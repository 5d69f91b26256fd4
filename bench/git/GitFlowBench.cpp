// git-flow's Initialize and a feature finish as the git-flow sheets' jobs run them, against
// `git flow init -d` and `git flow feature finish` alone, each iteration on two copies of the same
// repository one after the other. git-flow's scripts start a hundred processes or more a run, so
// what is measured is mostly process starts: `bench/compare/git-flow` counts them.
//
// BENCH_FLOW_MARKS=1 runs one iteration, with `true krel-flow-begin <side>` before and
// `true krel-flow-end` after each timed side, for the count to tell the sides apart in a trace.

#include "BenchRepository.h"
#include "Git/Commands/GitFlow/GitFlow.h"
#include "Git/Repository/GitModule.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace krel;

namespace {

const GitFlowSettings gitFlowDefaults{"main", "develop", "feature/", "release/", "hotfix/", ""};

bool marking() { return std::getenv("BENCH_FLOW_MARKS") != nullptr; }

int iterations() { return marking() ? 1 : 10; }

void mark(const QStringList& words)
{
    if (marking())
        QProcess::execute(QStringLiteral("true"), words);
}

double timed(const QString& side, const std::function<bool()>& work, benchmark::State& state)
{
    mark({QStringLiteral("krel-flow-begin"), side});
    const auto start = std::chrono::steady_clock::now();
    if (!work())
        state.SkipWithError(qPrintable(side + " failed"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    mark({QStringLiteral("krel-flow-end")});
    return seconds;
}

// A template repository, one commit of 100 files on main, copied afresh for each side of each
// iteration; no user or system configuration.
struct FlowRepositories {
    QTemporaryDir dir;
    QString templatePath;

    FlowRepositories()
    {
        useIsolatedSystemGit();
        templatePath = dir.filePath(QStringLiteral("template"));
        QByteArray stream("commit refs/heads/main\ncommitter Bench <bench@krel.invalid> 0 +0000\ndata 5\nbase\n");
        for (int i = 0; i < 100; ++i) {
            const QByteArray content = QByteArray::number(i) + "\n";
            stream += "M 100644 inline f" + QByteArray::number(i) + "\ndata " + QByteArray::number(content.size()) +
                      "\n" + content;
        }
        requireGit(dir.path(), {"init", "-q", "-b", "main", templatePath});
        requireGit(templatePath, {"config", "maintenance.auto", "false"});
        requireGit(templatePath, {"fast-import", "--quiet"}, stream);
        requireGit(templatePath, {"checkout", "-q", "main"});
    }

    QString copy(const QString& name) const
    {
        const QString path = dir.filePath(name);
        std::filesystem::remove_all(path.toStdString());
        std::filesystem::copy(templatePath.toStdString(), path.toStdString(), std::filesystem::copy_options::recursive);
        return path;
    }
};

GitModule moduleAt(const QString& path) { return GitModule(path, path + QStringLiteral("/.git")); }

// Each iteration times git-flow's own command and ours one after the other, so that both meet the
// same load; the iteration time is ours, the counters give both (git_ms: git-flow's) and their ratio.
void compare(benchmark::State& state, const std::function<void(const QString& path)>& prepare,
             const std::function<bool(const QString& path)>& gitFlow, const std::function<bool(const QString& path)>& ours)
{
    FlowRepositories repositories;
    double gitFlowSeconds = 0;
    double ourSeconds = 0;
    for (auto _ : state) {
        const QString gitFlowCopy = repositories.copy(QStringLiteral("git-flow"));
        const QString ourCopy = repositories.copy(QStringLiteral("krel"));
        prepare(gitFlowCopy);
        prepare(ourCopy);
        gitFlowSeconds += timed(QStringLiteral("git-flow"), [&] { return gitFlow(gitFlowCopy); }, state);
        const double seconds = timed(QStringLiteral("krel"), [&] { return ours(ourCopy); }, state);
        ourSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    reportComparedTimes(state, gitFlowSeconds, ourSeconds);
}

void BM_GitFlowInitialize(benchmark::State& state)
{
    compare(
        state, [](const QString&) {},
        [](const QString& path) { return runGit(path, {"flow", "init", "-d"}).has_value(); },
        [](const QString& path) {
            return git::flow::init(moduleAt(path), gitFlowDefaults, std::make_shared<JobMonitor>()).ok();
        });
}
BENCHMARK(BM_GitFlowInitialize)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations());

// A feature of one commit, started from develop and checked out.
void BM_GitFlowFeatureFinish(benchmark::State& state)
{
    compare(
        state,
        [](const QString& path) {
            requireGit(path, {"flow", "init", "-d"});
            requireGit(path, {"flow", "feature", "start", "x"});
            requireGit(path, {"commit", "-q", "--allow-empty", "-m", "feature work"});
        },
        [](const QString& path) { return runGit(path, {"flow", "feature", "finish", "x"}).has_value(); },
        [](const QString& path) {
            return git::flow::finish(moduleAt(path), QStringLiteral("feature"), QStringLiteral("x"), {}, std::nullopt,
                                     std::make_shared<JobMonitor>())
                .ok();
        });
}
BENCHMARK(BM_GitFlowFeatureFinish)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations());

} // namespace
