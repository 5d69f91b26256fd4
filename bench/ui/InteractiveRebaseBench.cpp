// The interactive-rebase list of 5,000 commits: git's todo file read (one `git log --no-walk
// --stdin` for the messages) and grouped, then one edit regrouped; and the walk that finds the
// branches a rebase moves along, over 100,000 loaded commits. `git log --no-walk --stdin` over
// the same commits is timed beside the load.

#include "InteractiveRebase/TodoListFiles.h"
#include "Commands/Branch/Merge/RebaseController.h"
#include "Git/Repository/GitModule.h"
#include "ui/BenchApplication.h"
#include "ui/BenchGit.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

// 5,000 linear commits and git's todo file for all of them, as the rebase sheet asks git to write it.
struct LongTodoList {
    QTemporaryDir dir;
    std::shared_ptr<GitModule> module;
    QString todoPath;
    QByteArray shas;

    LongTodoList()
    {
        const QString path = dir.path();
        runBenchGit(path, {"init", "-q"});
        QByteArray stream;
        for (int i = 0; i < 5000; ++i) {
            const QByteArray message = QStringLiteral("Change %1\n\nWhy it was made.\n").arg(i).toUtf8();
            stream += "commit refs/heads/main\ncommitter B <b@x> " + QByteArray::number(1700000000 + i) + " +0000\n";
            stream += "data " + QByteArray::number(message.size()) + "\n" + message;
            stream += "M 644 inline f" + QByteArray::number(i % 50) + ".txt\ndata 2\n" + QByteArray::number(i % 10) + "\n\n";
        }
        runBenchGit(path, {"fast-import", "--quiet"}, stream);
        QProcess log;
        log.setWorkingDirectory(path);
        log.start(QStringLiteral("git"), {"rev-list", "--reverse", "main"});
        log.waitForFinished(-1);
        shas = log.readAllStandardOutput();
        QByteArray todo;
        for (const QByteArray& sha : shas.split('\n'))
            if (!sha.isEmpty())
                todo += "p " + sha.left(7) + " #!_" + sha + "\n";
        todo += "^ Rebase onto …\n";
        QDir(path).mkpath(QStringLiteral(".git/rebase-merge"));
        todoPath = path + "/.git/rebase-merge/git-rebase-todo";
        QFile file(todoPath);
        file.open(QIODevice::WriteOnly);
        file.write(todo);
        module = std::make_shared<GitModule>(path, path + "/.git");
    }
};

LongTodoList& longTodoList()
{
    static LongTodoList list;
    return list;
}

void BM_GitLogNoWalkStdin5k(benchmark::State& state)
{
    const auto& list = longTodoList();
    for (auto _ : state)
        runBenchGit(list.dir.path(), {"log", "--no-walk", "--stdin", "--format=%H%aN%aE%at%B"}, list.shas);
}
BENCHMARK(BM_GitLogNoWalkStdin5k)->Unit(benchmark::kMillisecond);

void BM_TodoListLoadAndGroup5k(benchmark::State& state)
{
    benchApplication();
    const auto& list = longTodoList();
    for (auto _ : state) {
        auto loaded = krel::TodoListFiles::read(*list.module, list.todoPath);
        if (!loaded.ok() || loaded.value().size() != 5000) {
            state.SkipWithError("the list did not load");
            return;
        }
        loaded.value().regroup();
    }
}
BENCHMARK(BM_TodoListLoadAndGroup5k)->Unit(benchmark::kMillisecond);

void BM_TodoListEditRegroup5k(benchmark::State& state)
{
    benchApplication();
    auto loaded = krel::TodoListFiles::read(*longTodoList().module, longTodoList().todoPath);
    if (!loaded.ok()) {
        state.SkipWithError("the list did not load");
        return;
    }
    krel::TodoList& list = loaded.value();
    int row = 0;
    for (auto _ : state) {
        // A squash toggled on a row in the middle, as a key press does.
        auto& command = list.at(2500 + row % 2)->command;
        command = command == InteractiveRebaseCommand::squash ? InteractiveRebaseCommand::pick
                                                              : InteractiveRebaseCommand::squash;
        list.regroup();
        ++row;
    }
}
BENCHMARK(BM_TodoListEditRegroup5k)->Unit(benchmark::kMicrosecond);

// 100,000 linear commits with a branch on every thousandth, the source at the top and the merge
// base at the bottom: the walk visits every commit.
void BM_UpdateRefsWalk100k(benchmark::State& state)
{
    constexpr uint32_t count = 100000;
    std::vector<Sha> shas, parents;
    std::vector<int64_t> parentsIndexes;
    for (uint32_t i = 0; i < count; ++i) {
        shas.push_back(Sha{0x9e3779b9u * (i + 1), i, 1, 2, 3});
        parentsIndexes.push_back(int64_t(parents.size()));
        if (i + 1 < count)
            parents.push_back(Sha{0x9e3779b9u * (i + 2), i + 1, 1, 2, 3});
    }
    const RevisionStorage storage(shas, parents, parentsIndexes, true, false);
    ReferenceStorage::Table table;
    for (uint32_t i = 0; i < count; i += 1000) {
        table.refs.append(QStringLiteral("refs/heads/stack%1").arg(i));
        table.shas.append(shas[i]);
        table.tagObjectShas.append(Sha{});
    }
    const RepositoryReferences references(ReferenceStorage::create(table, {}, {}, std::nullopt), {}, {}, {}, false);
    size_t found = 0;
    for (auto _ : state)
        found = krel::RebaseController::updateRefsBranches(storage, references, shas.front(), shas.back()).size();
    state.counters["branches"] = double(found);
}
BENCHMARK(BM_UpdateRefsWalk100k)->Unit(benchmark::kMillisecond);

} // namespace
