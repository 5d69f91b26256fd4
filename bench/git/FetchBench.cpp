/*
 * Times a fetch that finds nothing to bring, once through git::remotes::fetch and once as a plain
 * git command, on the same clone of a remote with 10,000 branches. Both benchmarks take the clone
 * from repository(), which builds it on the first call, before their timed loops start. Building
 * it also points HOME and git's configuration at the temporary folder for the whole process, so
 * later git runs inherit that.
 */
#include "BenchRepository.h"
#include "Git/Commands/Remotes/Fetch.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

using namespace krel;

namespace {

// A bare remote with `count` branches and a clone that already has them all: every fetch brings nothing.
struct ManyBranches {
    QTemporaryDir root;
    QString work;

    explicit ManyBranches(int count)
    {
        qputenv("HOME", root.path().toUtf8());
        qputenv("GIT_CONFIG_NOSYSTEM", "1");
        qputenv("GIT_CONFIG_GLOBAL", (root.path() + "/gitconfig").toUtf8());
        const QString bare = root.path() + "/remote.git";
        requireGit(root.path(), {"init", "-q", "--bare", bare});
        QProcess tree;
        tree.setWorkingDirectory(bare);
        // commit-tree makes a commit straight from a tree id, without the work tree that a bare
        // repository lacks. The identity is passed along because the isolated configuration has
        // none.
        tree.start("git", {"-c", "user.name=B", "-c", "user.email=b@b", "commit-tree", "-m", "first",
                           "4b825dc642cb6eb9a060e54bf8d69288fbee4904"});
        tree.waitForFinished(-1);
        const QByteArray sha = tree.readAllStandardOutput().trimmed();
        QByteArray updates;
        for (int i = 0; i < count; ++i)
            updates += "create refs/heads/branch-" + QByteArray::number(i) + ' ' + sha + '\n';
        // One process creates all the branches from lines such as "create refs/heads/branch-0
        // <sha>". They share one commit, so the cost lies in the number of refs and not in
        // objects.
        requireGit(bare, {"update-ref", "--stdin"}, updates);
        requireGit(bare, {"pack-refs", "--all"});
        work = root.path() + "/work";
        requireGit(root.path(), {"clone", "-q", "file://" + bare, work});
    }
};

ManyBranches& repository()
{
    static ManyBranches repository(10000);
    return repository;
}

void BM_FetchNothingNew_Fetch(benchmark::State& state)
{
    const auto module = std::make_shared<GitModule>(repository().work, repository().work + "/.git");
    const auto origin = std::make_shared<Remote>(QStringLiteral("origin"), RepositoryUrl(QString()), false, std::nullopt);
    for (auto _ : state) {
        auto monitor = std::make_shared<krel::JobMonitor>();
        const auto result = git::remotes::fetch(module, git::remotes::FetchTarget::of(origin), false, false, false, monitor);
        // Success alone would not show that nothing was new, so the message is checked too. The
        // monitor is made anew for each iteration, which keeps an earlier message from passing the
        // check.
        if (!result.ok() || monitor->progressMessage() != QStringLiteral("Already up to date"))
            state.SkipWithError("the fetch did not find the remote unchanged");
    }
}
BENCHMARK(BM_FetchNothingNew_Fetch)->Unit(benchmark::kMillisecond);

void BM_FetchNothingNew_Git(benchmark::State& state)
{
    const QString work = repository().work;
    for (auto _ : state)
        requireGit(work, {"fetch", "--prune", "origin", "--progress"});
}
BENCHMARK(BM_FetchNothingNew_Git)->Unit(benchmark::kMillisecond);

} // namespace
