// Staging in a large work tree ($BENCH_MONOREPO, made by bench/make-monorepo: 200,010 files, a
// docs/ folder of 5,000): the job behind the commit view's lists, from git's run to the status
// the lists get, as the user starts it. bench/compare/work-tree-staging times git's own command
// for each beside it. Then commit, stash pop and checkout discarding changes on an open tab: the
// command and the refresh it asks for (with the activation of the window its sheet gives back),
// until the lists are current, with git's own command timed in the same run (git_ms).

#include "ui/BenchRepository.h"
#include "CommitView/Staging/StageFilesJob.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "Git/Status/RepositoryStatus.h"
#include "Jobs/JobMonitor.h"
#include "ui/BenchTab.h"
#include "Commands/CommandSupport.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "Git/Commands/Checkout/Checkout.h"
#include "Git/Commands/Commit/Commit.h"
#include "Git/Commands/Stashes/ApplyStash.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RepositoryReferences.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/LossConfirmation.h"

#include <QElapsedTimer>

#include <QFile>
#include <QProcess>
#include <QPushButton>

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

GitModulePtr monorepo(benchmark::State& state)
{
    return benchRepository(state, "BENCH_MONOREPO");
}

void git(const GitModule& module, const QStringList& arguments)
{
    QProcess::execute(QStringLiteral("git"), QStringList{QStringLiteral("-C"), module.workTree()} + arguments);
}

// Appends a line to each of the first `count` pages of docs/.
void changeDocs(const GitModule& module, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile page(module.workTree() + QStringLiteral("/docs/page-%1.md").arg(i, 4, 10, QLatin1Char('0')));
        if (page.open(QIODevice::Append))
            page.write("changed\n");
    }
}

// The whole status, as the tab holds it before the user acts.
std::shared_ptr<RepositoryStatus> status(const GitModule& module)
{
    const auto response = git::status::read(module, false, false, {});
    auto status = std::make_shared<RepositoryStatus>();
    if (response.ok())
        status->changedFiles = GetChangedFilesGitCommand()
                                   .parseLines(GetChangedFilesGitCommand::records(response.value().stdoutText), {})
                                   .changedFiles;
    return status;
}

StageFilesJob::Snapshot snapshot(const GitModulePtr& module, bool staged)
{
    StageFilesJob::Snapshot snapshot{module, {}, nullptr, status(*module)};
    for (const ChangedFile& file : snapshot.repositoryStatus->changedFiles)
        if (file.staged() == staged && file.path().startsWith(QLatin1String("docs/")))
            snapshot.files.push_back(file);
    return snapshot;
}

// The docs/ folder of 5,000 staged files unstaged from the staged list's tree; git: `git reset -- docs`.
void BM_WorkTreeUnstageFolder(benchmark::State& state)
{
    const GitModulePtr module = monorepo(state);
    if (!module)
        return;
    changeDocs(*module, 5000);
    for (auto _ : state) {
        state.PauseTiming();
        git(*module, {QStringLiteral("add"), QStringLiteral("docs")});
        const StageFilesJob::Snapshot staged = snapshot(module, true);
        state.ResumeTiming();
        if (!StageFilesJob::unstage(staged, std::make_shared<JobMonitor>()).git.ok())
            state.SkipWithError("unstaging failed");
        state.counters["files"] = double(staged.files.size());
    }
    git(*module, {QStringLiteral("checkout"), QStringLiteral("--"), QStringLiteral("docs")});
}
BENCHMARK(BM_WorkTreeUnstageFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

// 4,996 changed files of docs/ discarded; git: `git checkout -- docs`.
void BM_WorkTreeDiscardFolder(benchmark::State& state)
{
    const GitModulePtr module = monorepo(state);
    if (!module)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        changeDocs(*module, 4996);
        const StageFilesJob::Snapshot changed = snapshot(module, false);
        state.ResumeTiming();
        if (!git::workingDirectory::discard(*module, changed.files, std::make_shared<JobMonitor>()).ok())
            state.SkipWithError("discarding failed");
        state.counters["files"] = double(changed.files.size());
    }
}
BENCHMARK(BM_WorkTreeDiscardFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

// One changed file staged by key, with the status the lists then show; git: `git add FILE`.
void BM_WorkTreeStageOneFile(benchmark::State& state)
{
    const GitModulePtr module = monorepo(state);
    if (!module)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        git(*module, {QStringLiteral("reset"), QStringLiteral("-q")});
        changeDocs(*module, 1);
        const StageFilesJob::Snapshot changed = snapshot(module, false);
        state.ResumeTiming();
        const StageFilesJob::Result result = StageFilesJob::stage(changed, std::make_shared<JobMonitor>());
        if (!result.git.ok() || !result.partial)
            state.SkipWithError("staging failed or read the whole status");
    }
    git(*module, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard")});
}
BENCHMARK(BM_WorkTreeStageOneFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// Changes the first `count` files of the tree: docs/ first, then src/'s modules.
void changeFiles(const GitModule& module, int count)
{
    changeDocs(module, std::min(count, 5000));
    for (int i = 0; i < count - 5000; ++i) {
        QFile file(module.workTree() + QStringLiteral("/src/module-%1/file-%2.c").arg(i / 1000, 3, 10, QLatin1Char('0')).arg(i % 1000, 3, 10, QLatin1Char('0')));
        if (file.open(QIODevice::Append))
            file.write("changed\n");
    }
}

double gitMs(const GitModule& module, const QStringList& arguments)
{
    QElapsedTimer timer;
    timer.start();
    git(module, arguments);
    return double(timer.elapsed());
}

// A tab on the tree, with git's automatic housekeeping off for both sides (the commits' loose
// objects would start `gc --auto` in one run and not the next) and a committer named.
std::unique_ptr<KrelWindowController> monorepoTab(benchmark::State& state, GitModulePtr& module)
{
    const std::pair<const char*, const char*> settings[] = {
        {"gc.auto", "0"}, {"maintenance.auto", "false"}, {"user.name", "Bench"}, {"user.email", "bench@example.com"}};
    qputenv("GIT_CONFIG_COUNT", QByteArray::number(std::size(settings)));
    for (size_t i = 0; i < std::size(settings); ++i) {
        qputenv(("GIT_CONFIG_KEY_" + std::to_string(i)).c_str(), settings[i].first);
        qputenv(("GIT_CONFIG_VALUE_" + std::to_string(i)).c_str(), settings[i].second);
    }
    module = monorepo(state);
    return module ? openBenchTab(state, module->path()) : nullptr;
}

void refreshed(KrelWindowController& tab)
{
    RepositoryController* controller = tab.repositoryController();
    controller->refreshAll();
    waitUntil([&] { return !controller->document()->refreshRepositoryCommand()->activeRefreshJob(); });
}

// The refresh a finished command asks for, the window made active again as its sheet goes, and
// the wait until the lists are current.
void refreshAfter(KrelWindowController& tab, Subdomain bits, bool fromSheet)
{
    RepositoryController* controller = tab.repositoryController();
    CommandSupport::refresh(tab, bits, RefreshSelection::keep(), false);
    if (fromSheet)
        tab.windowDidBecomeMain();
    waitUntil([&] { return !controller->document()->refreshRepositoryCommand()->activeRefreshJob(); });
}

// One action on the tree, ours and git's, each from the same starting point.
struct TreeAction {
    std::function<void()> prepare;
    std::function<bool()> ours;
    bool fromSheet = false;
    std::function<double()> gits; // milliseconds, from the state `prepare` left
    bool refreshesItself = false; // `ours` is the view's own action, which asks for its refresh
};

// Ours until the lists are current, then git's own command timed in the same run (git_ms).
void timeBesideGit(benchmark::State& state, KrelWindowController& tab, const TreeAction& action)
{
    double gitTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        action.prepare();
        refreshed(tab);
        state.ResumeTiming();
        if (!action.ours()) {
            state.SkipWithError("the command failed");
            break;
        }
        if (action.refreshesItself)
            waitUntil([&] { return !tab.repositoryController()->document()->refreshRepositoryCommand()->activeRefreshJob(); });
        else
            refreshAfter(tab, Subdomain::all, action.fromSheet);
        state.PauseTiming();
        gitTotal += action.gits();
        state.ResumeTiming();
    }
    state.counters["git_ms"] = gitTotal / double(state.iterations());
}

QStringList args(std::initializer_list<const char*> words)
{
    QStringList list;
    for (const char* word : words)
        list << QString::fromLatin1(word);
    return list;
}

// 37,004 staged files committed with the commit view's button; git: `git commit`.
void BM_WorkTreeCommit(benchmark::State& state)
{
    GitModulePtr module;
    const auto tab = monorepoTab(state, module);
    if (!tab)
        return;
    CommitController* view = shownCommitView(*tab);
    const GitModule& tree = *module;
    timeBesideGit(state, *tab,
                  {[&] {
                       changeFiles(tree, 37004);
                       git(tree, args({"add", "-A"}));
                   },
                   [&] {
                       view->messageTextView()->setString(QStringLiteral("Bench commit"));
                       view->commitButton()->click();
                       waitUntil([&] { return !view->committingInProgress(); });
                       return view->messageTextView()->string().isEmpty();
                   },
                   false,
                   [&] {
                       git(tree, args({"reset", "-q", "--soft", "HEAD~1"}));
                       const double ms = gitMs(tree, args({"commit", "-m", "Bench commit"}));
                       git(tree, args({"reset", "-q", "--hard", "HEAD~1"}));
                       return ms;
                   },
                   true});
}
BENCHMARK(BM_WorkTreeCommit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// A stash of 30,004 changed files popped from its sheet; git: `git stash pop --index`.
void BM_WorkTreeStashPop(benchmark::State& state)
{
    GitModulePtr module;
    const auto tab = monorepoTab(state, module);
    if (!tab)
        return;
    const GitModule& tree = *module;
    timeBesideGit(state, *tab,
                  {[&] {
                       changeFiles(tree, 30004);
                       git(tree, args({"stash", "-q"}));
                   },
                   [&] {
                       return git::stashes::applyStash(tree, QStringLiteral("stash@{0}"), true,
                                                       std::make_shared<JobMonitor>()).ok();
                   },
                   true,
                   [&] {
                       git(tree, args({"stash", "-q"}));
                       const double ms = gitMs(tree, args({"stash", "pop", "--index"}));
                       git(tree, args({"reset", "-q", "--hard"}));
                       return ms;
                   }});
}
BENCHMARK(BM_WorkTreeStashPop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// A branch a commit away checked out from its sheet, discarding 30,004 changes; git:
// `git checkout --force BRANCH`. The alert's read of what goes (alert_ms) comes first.
void BM_WorkTreeCheckoutDiscarding(benchmark::State& state)
{
    GitModulePtr module;
    const auto tab = monorepoTab(state, module);
    if (!tab)
        return;
    std::shared_ptr<const LocalBranch> branch;
    for (const auto& candidate : tab->repositoryController()->document()->repositoryData()->references->localBranches())
        if (candidate->name() == QLatin1String("feature/topic-1541"))
            branch = candidate;
    if (!branch) {
        state.SkipWithError("no branch feature/topic-1541");
        return;
    }
    const GitModule& tree = *module;
    // What the checkout sheet asks before it discards.
    const LossConfirmation::Assessment assessLoss = LossConfirmation::assessment(
        module, {.kind = git::loss::StepKind::discardLocalChanges, .discardsUncommitted = true, .workTreeBecomes = branch->sha()},
        {QStringLiteral("Discarding"), QStringLiteral("Discard Changes and Continue")});
    double alert = 0;
    timeBesideGit(state, *tab,
                  {[&] { changeFiles(tree, 30004); },
                   [&] {
                       QElapsedTimer timer;
                       timer.start();
                       const bool described = assessLoss().ok();
                       alert += double(timer.elapsed());
                       return described && git::checkout::branch(tree, *branch, true, std::make_shared<JobMonitor>()).ok();
                   },
                   true,
                   [&] {
                       git(tree, args({"checkout", "-q", "-f", "main"}));
                       changeFiles(tree, 30004);
                       const double ms = gitMs(tree, args({"checkout", "-q", "--force", "feature/topic-1541"}));
                       git(tree, args({"checkout", "-q", "-f", "main"}));
                       return ms;
                   }});
    state.counters["alert_ms"] = alert / double(state.iterations());
}
BENCHMARK(BM_WorkTreeCheckoutDiscarding)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
