// The push sheet opened on a repository with 20,000 remote branches (from its creation until
// its pop-ups are filled, the reading of the branches off the GUI thread included), beside
// `git for-each-ref` over the same branches; and one keystroke in the LFS status sheet's filter
// over 100,000 files and 10,000 locks.

#include "Commands/Lfs/Status/GitLfsStatusController.h"
#include "Commands/Remote/Push/PushWindowController.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/TextFields/FilterTextField.h"
#include "Widgets/TextFields/TextFieldWithFirstResponderEvent.h"
#include "Window/KrelWindowController.h"
#include "ui/BenchTab.h"
#include "ui/BenchGit.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 20,000 packed remote branches of "origin" and one local branch tracking one of them.
struct ManyRemoteBranches {
    // Declared before the tab, so it is destroyed after it: the tab is gone before its directory
    // is removed.
    QTemporaryDir dir;
    std::unique_ptr<krel::KrelWindowController> tab;

    ManyRemoteBranches()
    {
        const QString path = dir.path();
        runBenchGit(path, {"init", "-q", "-b", "main"});
        // The empty commit gives HEAD something to point at, which the ref creation below needs.
        runBenchGit(path, {"-c", "user.name=b", "-c", "user.email=b@x", "commit", "-q", "--allow-empty", "-m", "one"});
        // The remote is the repository itself, so no network is involved. Its branches are not
        // fetched but written directly as refs.
        runBenchGit(path, {"remote", "add", "origin", path});
        QByteArray updates;
        for (int i = 0; i < 20000; ++i)
            updates += QStringLiteral("create refs/remotes/origin/team%1/b%2 HEAD\n").arg(i % 40).arg(i).toUtf8();
        runBenchGit(path, {"update-ref", "--stdin"}, updates);
        runBenchGit(path, {"pack-refs", "--all"});
        // Needs both the remote and the branch team0/b0, which the loop made for i = 0.
        runBenchGit(path, {"branch", "-q", "--set-upstream-to=origin/team0/b0", "main"});
        // Opened last, so the tab loads a repository that already has its refs and upstream.
        tab = openLoadedTab(path);
    }
};

ManyRemoteBranches& twentyThousandRemoteBranches()
{
    static ManyRemoteBranches repository;
    return repository;
}

void BM_GitForEachRefRemoteBranches20k(benchmark::State& state)
{
    const QString path = twentyThousandRemoteBranches().dir.path();
    for (auto _ : state)
        runBenchGit(path, {"for-each-ref", "--format=%(objectname) %(refname) %(upstream)", "refs/heads",
                           "refs/remotes"});
}
BENCHMARK(BM_GitForEachRefRemoteBranches20k)->Unit(benchmark::kMillisecond);

void BM_PushSheetOpen20kRemoteBranches(benchmark::State& state)
{
    auto& repository = twentyThousandRemoteBranches();
    for (auto _ : state) {
        auto* sheet = new krel::PushWindowController(krel::CommandSupport::hostOf(repository.tab->repositoryController()), nullptr, nullptr);
        sheet->show();
        // The branches arrive from another thread, so the event loop has to turn for the sheet to
        // finish. Each wait lasts at most 5 ms before isLoaded is asked again.
        while (!sheet->isLoaded())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.counters["targets"] = double(sheet->targetMenu().entries.size());
        delete sheet;
    }
}
BENCHMARK(BM_PushSheetOpen20kRemoteBranches)->Unit(benchmark::kMillisecond);

void BM_LfsStatusFilterKeystroke100k(benchmark::State& state)
{
    benchApplication();
    QStringList paths;
    QMap<QString, QString> locks;
    for (int i = 0; i < 100000; ++i) {
        paths << QStringLiteral("assets/level%1/texture%2.psd").arg(i % 100).arg(i);
        // Every tenth file is locked, which makes 10,000 locks spread over 37 owners, user0 to
        // user36.
        if (i % 10 == 0)
            locks.insert(paths.back(), QStringLiteral("user%1").arg(i % 37));
    }
    krel::GitLfsStatusController sheet(nullptr);
    sheet.show();
    sheet.model().setFiles(krel::LfsFilesModel::merged(paths, locks));
    // The first text begins 11 of the 37 owner names (user1 and user10 to user19), the second all
    // of them. Neither occurs in a path. Alternating them makes each round a real change of the
    // filter.
    const QString texts[] = {QStringLiteral("user1"), QStringLiteral("user")};
    int keystroke = 0;
    for (auto _ : state) {
        const QString& text = texts[keystroke++ % 2];
        sheet.filterTextField->textField()->setText(text);
        // In Qt, setText does not emit textEdited, which is reserved for the user's own edits, so
        // the signal is sent by hand to imitate typing.
        emit sheet.filterTextField->textField()->textEdited(text);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = double(sheet.model().rowCount());
}
BENCHMARK(BM_LfsStatusFilterKeystroke100k)->Unit(benchmark::kMillisecond);

} // namespace

