// The commit view's conflict panel of a 20,000-line file with 200 conflicts: from the selection of
// the file in the unstaged list until the panel shows both sides with their commits, and from the
// panel's "Merge in Krel" until the merge sheet has painted its three panes; each beside the git
// diff it wraps, timed in the same run.

#include "ui/BenchGit.h"
#include "ui/BenchRepository.h"
#include "ui/BenchTab.h"
#include "ui/ConflictedMerge.h"
#include "CommitView/CommitController.h"
#include "CommitView/CommitViewFactory.h"
#include "Diff/File/CommitFileDiffView.h"
#include "Git/Commands/WorkingDirectory/UncommittedDiff.h"
#include "Git/Conflicts/ConflictedTextFile.h"
#include "Merger/ConflictView/MergeConflictButton.h"
#include "Merger/ConflictView/MergeConflictViewController.h"
#include "Merger/ConflictView/MergeConflictViewFactory.h"
#include "Merger/SideBySideMergeController.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <optional>

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

constexpr int panelFileLines = 20000;
constexpr int panelConflicts = 200;

// A merge stopped on "f.cpp", beside a small changed file to select in between.
struct ConflictPanelRepository {
    QTemporaryDir directory;
    ChangedFile conflicted{std::nullopt, QStringLiteral("f.cpp"), ChangedFile::Status::unmerged,
                           ChangedFile::Status::unmerged, false};
};

ConflictPanelRepository* conflictPanelRepository()
{
    static ConflictPanelRepository* made = [] {
        auto* repository = new ConflictPanelRepository;
        const QString dir = repository->directory.path();
        QFile note(dir + "/note.txt");
        if (!makeConflictedMerge(dir, panelFileLines, panelConflicts) || !note.open(QIODevice::WriteOnly) ||
            note.write("a change\n") <= 0)
            return static_cast<ConflictPanelRepository*>(nullptr);
        return repository;
    }();
    return made;
}

bool panelShown(CommitController& view)
{
    auto* panel = qobject_cast<MergeConflictViewController*>(view.commitDiffView()->subView());
    return panel && panel->isVisible() && panel->localVersionCheckBox()->revisionDetails() &&
        panel->remoteVersionCheckBox()->revisionDetails();
}

// A tab on the repository, its commit view shown with the files listed.
struct PanelTab {
    ConflictPanelRepository* repository;
    std::unique_ptr<krel::KrelWindowController> tab;
    CommitController* view;

    void select(const QString& path) const
    {
        view->stageFileViewController()->unstagedFileListView()->fileListController().select(path);
    }
};

// The benchmark is skipped without it.
std::optional<PanelTab> openPanelTab(benchmark::State& state)
{
    ConflictPanelRepository* repository = conflictPanelRepository();
    if (!repository) {
        state.SkipWithError("no conflicted repository");
        return std::nullopt;
    }
    krel::TabViews views = benchTabViews();
    views.conflictView = krel::makeMergeConflictView;
    auto tab = openBenchTab(state, repository->directory.path(), std::move(views));
    if (!tab)
        return std::nullopt;
    tab->resize(1400, 900);
    tab->show();
    krel::RepositoryController* controller = tab->repositoryController();
    controller->showCommitView(false);
    auto* view = qobject_cast<CommitController*>(controller->commitView());
    waitUntil([&] { return !view->stageFileViewController()->unstagedFileListView()->isEmpty(); });
    return PanelTab{repository, std::move(tab), view};
}

void BM_ConflictPanelOf20000Lines(benchmark::State& state)
{
    const auto panel = openPanelTab(state);
    if (!panel)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        panel->select(QStringLiteral("note.txt"));
        waitUntil([&] { return panel->view->commitDiffView()->commitTextDiff() != nullptr; });
        state.ResumeTiming();
        panel->select(panel->repository->conflicted.path());
        waitUntil([&] { return panelShown(*panel->view); });
    }
}
BENCHMARK(BM_ConflictPanelOf20000Lines)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MergeSheetFromThePanel(benchmark::State& state)
{
    const auto panel = openPanelTab(state);
    if (!panel)
        return;
    panel->select(panel->repository->conflicted.path());
    waitUntil([&] { return panelShown(*panel->view); });
    auto* controls = qobject_cast<MergeConflictViewController*>(panel->view->commitDiffView()->subView());
    for (auto _ : state) {
        controls->resolveButton()->click();
        SideBySideMergeController* sheet = nullptr;
        waitUntil([&] {
            sheet = qobject_cast<SideBySideMergeController*>(panel->tab->visibleSheet());
            return sheet && !sheet->isLoading() && sheet->mergerContentController()->mergeConflict;
        });
        paintMergerPanes(*sheet->mergerContentController());
        state.PauseTiming();
        sheet->cancel();
        waitUntil([&] { return !panel->tab->visibleSheet(); });
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeSheetFromThePanel)->Unit(benchmark::kMillisecond)->Iterations(5);

// git alone, with the arguments `arguments` gives for the conflicted file.
void timeGit(benchmark::State& state, const std::function<QStringList(const ChangedFile&)>& arguments)
{
    ConflictPanelRepository* repository = conflictPanelRepository();
    if (!repository) {
        state.SkipWithError("no conflicted repository");
        return;
    }
    benchApplication();
    const QStringList run = arguments(repository->conflicted);
    for (auto _ : state)
        runBenchGit(repository->directory.path(), run);
}

// The diff the panel's load runs, with the commit view's settings.
void BM_ConflictPanelGitDiff(benchmark::State& state)
{
    timeGit(state, [](const ChangedFile& file) {
        const auto& defaults = krel::UserDefaults::standard();
        return git::workingDirectory::fileDiffArguments(
            file, nullptr, defaults.value(krel::PreferenceKey::contextSize),
            defaults.value(krel::PreferenceKey::diffIgnoreWhitespaces),
            defaults.value(krel::PreferenceKey::diffShowEntireFile), false);
    });
}
BENCHMARK(BM_ConflictPanelGitDiff)->Unit(benchmark::kMillisecond)->Iterations(5);

// The combined diff of the whole file the merge sheet reads.
void BM_MergeSheetGitDiff(benchmark::State& state)
{
    timeGit(state, [](const ChangedFile& file) { return ConflictedTextFile::diffArguments(file.path(), panelFileLines); });
}
BENCHMARK(BM_MergeSheetGitDiff)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
