// Checking out a remote branch whose tracking branch is far behind it: the time from the
// request to the sheet the routing chooses (the counting of commits between the two included),
// and the longest stretch the GUI thread was held meanwhile (a 1 ms timer ticks throughout).
// The repository is a shared clone of $BENCH_REPO with a local branch 50,000 first-parent
// commits behind its upstream; git counts the same pair in the same run.

#include "ui/BenchApplication.h"
#include "ui/GuiStallMeter.h"
#include "Commands/Checkout/CheckoutBranch.h"
#include "Commands/Checkout/CheckoutBranchController.h"
#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sheets/KrelSheetController.h"
#include "ui/BenchTab.h"

#include <QDir>
#include "ui/BenchGit.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace krel;

namespace {

void BM_CheckoutRoutingFarBehind(benchmark::State& state)
{
    const char* source = std::getenv("BENCH_REPO");
    if (!source) {
        state.SkipWithError("BENCH_REPO is not set");
        return;
    }
    benchApplication();
    QTemporaryDir folder;
    const QString clone = folder.filePath(QStringLiteral("clone"));
    if (!runBenchGit(folder.path(), {"clone", "-q", "--shared", QString::fromLocal8Bit(source), clone})
        || !runBenchGit(clone, {"branch", "-q", "--track", "behind", "origin/HEAD"})
        || !runBenchGit(clone, {"update-ref", "refs/heads/behind", "origin/HEAD~50000"})) {
        state.SkipWithError("cannot prepare the clone");
        return;
    }
    const auto tab = openBenchTab(state, clone);
    if (!tab)
        return;
    krel::RepositoryController* controller = tab->repositoryController();
    std::shared_ptr<const RemoteBranch> upstream;
    for (const auto& branch : controller->document()->repositoryData()->references->remoteBranches()) {
        if (branch->fullReference() == u"refs/remotes/origin/HEAD")
            continue;
        for (const auto& local : controller->document()->repositoryData()->references->localBranches()) {
            if (local->name() == u"behind" && local->upstreamFullReference() == branch->fullReference())
                upstream = branch;
        }
    }
    if (!upstream) {
        state.SkipWithError("no upstream of 'behind'");
        return;
    }

    krel::KrelSheetController* opened = nullptr;
    // The shown one: a cancelled sheet lingers hidden until it is deleted.
    const auto shownSheet = [controller]() -> krel::KrelSheetController* {
        for (auto* sheet : controller->window()->findChildren<krel::CheckoutBranchController*>())
            if (sheet->isVisible())
                return sheet;
        return nullptr;
    };
    qint64 longestStall = 0;
    for (auto _ : state) {
        opened = nullptr;
        {
            const GuiStallMeter meter(longestStall);
            krel::CheckoutBranch::execute(krel::CommandSupport::hostOf(controller), upstream);
            while (!(opened = shownSheet()))
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        }
        state.PauseTiming();
        opened->cancelSheet();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest_gui_stall_ms"] = double(longestStall);

    QElapsedTimer gitTime;
    gitTime.start();
    runBenchGit(clone, {"rev-list", "--left-right", "--count", "behind..." + upstream->name()});
    state.counters["git_rev_list_count_ms"] = double(gitTime.elapsed());
}
BENCHMARK(BM_CheckoutRoutingFarBehind)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
