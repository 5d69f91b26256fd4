// The create-branch sheet on a repository with 50,000 local branches: the sheet made and shown,
// and one keystroke in its name field checked. `git for-each-ref` over the same branches is
// timed beside them.

#include "Commands/Branch/CreateBranchWindowController.h"
#include "Git/Commands/References/ReadReferences.h"
#include "Git/Repository/GitConfig.h"
#include "Git/Repository/GitModule.h"
#include "Widgets/AutoComplete/AutoCompleteTextField.h"
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"
#include "ui/BenchApplication.h"
#include "ui/BenchGit.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

// 50,000 packed local branches in 280 folders two levels deep.
struct ManyLocalBranches {
    QTemporaryDir dir;
    std::shared_ptr<GitModule> module;
    // Stays empty when the reference storage cannot be read. inputs() and the two sheet benchmarks
    // dereference it, so they need a constructor run that filled it.
    std::optional<RepositoryReferences> references;

    // The order matters: the commit gives HEAD something to point at before branches are created
    // from it, and packing comes before the references are read.
    ManyLocalBranches()
    {
        const QString path = dir.path();
        runBenchGit(path, {"init", "-q"});
        runBenchGit(path, {"-c", "user.name=b", "-c", "user.email=b@x", "commit", "-q", "--allow-empty", "-m", "one"});
        QByteArray updates;
        for (int i = 0; i < 50000; ++i)
            updates += QStringLiteral("create refs/heads/team%1/area%2/b%3 HEAD\n").arg(i % 40).arg(i % 7).arg(i).toUtf8();
        // A single git process creates all the branches from its standard input, which avoids
        // starting one for each.
        runBenchGit(path, {"update-ref", "--stdin"}, updates);
        runBenchGit(path, {"pack-refs", "--all"});
        module = std::make_shared<GitModule>(path, path + "/.git");
        const auto config = GitConfig::read(QDir(path + "/.git").filePath(QStringLiteral("config")));
        const auto storage = git::references::storage(*module, *config.value());
        if (storage.ok())
            references.emplace(storage.value(), QStringList(), QStringList(), QStringList(), false);
    }

    // Dereferences the optional, so the references must have been read. Each call makes a new set
    // of inputs around the same shared module.
    krel::LocalChangesSheet::Inputs inputs() const { return {module, {}, true, *references}; }
};

// The three benchmarks share one repository, built by whichever runs first and before its timed
// loop, so the costly set-up happens once.
ManyLocalBranches& fiftyThousandBranches()
{
    static ManyLocalBranches repository;
    return repository;
}

void BM_GitForEachRefBranches50k(benchmark::State& state)
{
    const QString path = fiftyThousandBranches().dir.path();
    for (auto _ : state)
        runBenchGit(path, {"for-each-ref", "--format=%(refname)", "refs/heads"});
}
BENCHMARK(BM_GitForEachRefBranches50k)->Unit(benchmark::kMillisecond);

// A sheet is made, shown and destroyed in each iteration, so its destruction is part of the time
// too.
void BM_CreateBranchSheetOpen50k(benchmark::State& state)
{
    benchApplication();
    const auto& repository = fiftyThousandBranches();
    // The first local branch serves as the starting point, which requires a list that is not
    // empty.
    const auto start = repository.references->localBranches().front();
    for (auto _ : state) {
        krel::CreateBranchWindowController sheet(repository.inputs(), std::shared_ptr<const GitPoint>(start),
                                                 start->sha());
        sheet.show();
        // Handles the events that showing the sheet has queued, so the measurement does not stop
        // at the call to show().
        QCoreApplication::processEvents();
    }
    state.counters["branches"] = double(repository.references->localBranches().size());
}
BENCHMARK(BM_CreateBranchSheetOpen50k)->Unit(benchmark::kMillisecond);

void BM_CreateBranchSheetKeystroke50k(benchmark::State& state)
{
    benchApplication();
    const auto& repository = fiftyThousandBranches();
    const auto start = repository.references->localBranches().front();
    // Made once outside the loop, so that the iterations measure the name field and not the
    // opening of the sheet.
    krel::CreateBranchWindowController sheet(repository.inputs(), std::shared_ptr<const GitPoint>(start), start->sha());
    sheet.show();
    // Two texts one character apart, taken in turn, make every call a real change: typing the "w"
    // and deleting it again. Both lie in a folder that exists (i = 1 gives team1/area1/b1), but
    // neither is the name of a branch.
    const QString texts[] = {QStringLiteral("team1/area1/new"), QStringLiteral("team1/area1/ne")};
    int keystroke = 0;
    for (auto _ : state) {
        // Each change of the text checks the name as a keystroke does.
        sheet.branchNameTextField->setText(texts[keystroke++ % 2]);
    }
}
BENCHMARK(BM_CreateBranchSheetKeystroke50k)->Unit(benchmark::kMicrosecond);

} // namespace
