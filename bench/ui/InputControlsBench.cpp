// The input controls on many references: folder names for branch-name completion from 50,000
// references, one suggestion refresh on those folders, and a 10,000-reference pop-up filled.
// `git for-each-ref` over the same 50,000 references in a real repository is timed beside them.

#include "Git/Commands/References/ReadReferences.h"
#include "Git/Repository/GitModule.h"
#include "Widgets/AutoComplete/ReferenceNameAutoCompleteProvider.h"
#include "Widgets/Menus/ReferenceDropdownButton.h"
#include "ui/BenchApplication.h"
#include "ui/BenchGit.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

// A repository with `count` references spread over branches, remote branches and tags, in
// folders two and three levels deep.
struct ManyReferences {
    QTemporaryDir dir;
    QList<ReferencePtr> references;

    // The order matters: the references need a commit to point at, and the list is read only after
    // they are written and packed. If reading fails, `references` stays empty, and the counter of
    // BM_FolderNames50k shows 0.
    explicit ManyReferences(int count)
    {
        const QString path = dir.path();
        runBenchGit(path, { "init", "-q" });
        // The identity is passed on the command line, so the commit does not depend on the user's
        // git configuration. The commit gives the `create` lines below a HEAD to resolve.
        runBenchGit(path, { "-c", "user.name=b", "-c", "user.email=b@x", "commit", "-q", "--allow-empty", "-m", "one" });
        QByteArray updates;
        for (int i = 0; i < count; ++i) {
            // 40 and 7 share no factor, so the folders run through 280 combinations. For i = 85
            // the folder is team5/area1 and, as 85 % 3 is 1, the name is
            // refs/remotes/origin/team5/area1/r85. The number at the end keeps names unique;
            // `create` fails for a reference that exists.
            const QString folder = QStringLiteral("team%1/area%2").arg(i % 40).arg(i % 7);
            const QString name = i % 3 == 0 ? "refs/heads/" + folder + "/b" + QString::number(i)
                : i % 3 == 1                ? "refs/remotes/origin/" + folder + "/r" + QString::number(i)
                                            : "refs/tags/" + folder + "/t" + QString::number(i);
            updates += "create " + name.toUtf8() + " HEAD\n";
        }
        runBenchGit(path, { "update-ref", "--stdin" }, updates);
        runBenchGit(path, { "pack-refs", "--all" });
        const GitModule module(path, path + "/.git");
        const auto result
            = git::references::list(module, Subdomain { Subdomain::branches | Subdomain::tags });
        if (result.ok())
            references = result.value();
    }
};

ManyReferences& fiftyThousand()
{
    // Built on the first call and then shared. The benchmarks call this before their loops, which
    // keeps the long set-up out of the times.
    static ManyReferences repository(50000);
    return repository;
}

void BM_GitForEachRef50k(benchmark::State& state)
{
    const QString path = fiftyThousand().dir.path();
    for (auto _ : state)
        runBenchGit(path, { "for-each-ref", "--format=%(refname)" });
}
BENCHMARK(BM_GitForEachRef50k)->Unit(benchmark::kMillisecond);

void BM_FolderNames50k(benchmark::State& state)
{
    const auto& references = fiftyThousand().references;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReferenceNameAutoCompleteProvider::names(references));
    state.counters["references"] = double(references.size());
}
BENCHMARK(BM_FolderNames50k)->Unit(benchmark::kMillisecond);

void BM_SuggestionRefresh(benchmark::State& state)
{
    // Constructed once, so only the lookup is timed. The text typed below is the start of team1
    // and of team10 to team19.
    const ReferenceNameAutoCompleteProvider provider(fiftyThousand().references);
    for (auto _ : state)
        benchmark::DoNotOptimize(provider.suggestions(QStringLiteral("team1")));
    state.counters["folders"] = double(provider.autoCompleteSource().size());
}
BENCHMARK(BM_SuggestionRefresh)->Unit(benchmark::kMicrosecond);

void BM_ReferencePopUpFill10k(benchmark::State& state)
{
    benchApplication();
    ReferenceDropdownButton button;
    // Set once, before the loop: the passes refill the same button from the same list.
    button.references = fiftyThousand().references.mid(0, 10000);
    for (auto _ : state)
        button.reloadItems();
    state.counters["items"] = double(button.referencesPopUpButton()->count());
}
BENCHMARK(BM_ReferencePopUpFill10k)->Unit(benchmark::kMillisecond);

} // namespace
