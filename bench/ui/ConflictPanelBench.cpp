// The commit view's conflict panel of a 20,000-line file with 200 conflicts: from the selection of
// the file in the unstaged list until the panel shows both sides with their commits, and from the
// panel's "Merge in Krel" until the merge sheet has painted its three panes; each beside the git
// diff it wraps, timed in the same run.

#include "ui/BenchGit.h"
#include "ui/BenchRepository.h"
#include "ui/BenchTab.h"
#include "CommitView/CommitController.h"
#include "CommitView/CommitViewInstaller.h"
#include "Diff/File/CommitFileDiffView.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"
#include "Git/Conflicts/ConflictedTextFile.h"
#include "Merger/ConflictView/MergeConflictButton.h"
#include "Merger/ConflictView/MergeConflictViewController.h"
#include "Merger/MergerContentController.h"
#include "Merger/MergerInstaller.h"
#include "Merger/SideBySideMergeController.h"
#include "Merger/Text/MergeSourceTextView.h"
#include "Merger/Text/MergeTextView.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int panelFileLines = 20000;
constexpr int panelConflicts = 200;

bool writePanelFile(const QString& path, const QByteArray& side)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray content;
    const int every = panelFileLines / panelConflicts;
    for (int line = 1; line <= panelFileLines; ++line)
        content += "    total += weigh(items[" + QByteArray::number(line) + "]); // " +
            (line % every == every / 2 ? side : QByteArray("step")) + '\n';
    return file.write(content) == content.size();
}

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
        const QStringList identity{"-c", "user.name=Bench", "-c", "user.email=b@example.com"};
        const bool ok = runBenchGit(dir, {"init", "-q", "-b", "main"}) && writePanelFile(dir + "/f.cpp", "base") &&
            runBenchGit(dir, {"add", "f.cpp"}) && runBenchGit(dir, identity + QStringList{"commit", "-qm", "base"}) &&
            runBenchGit(dir, {"branch", "feature"}) && writePanelFile(dir + "/f.cpp", "local") &&
            runBenchGit(dir, identity + QStringList{"commit", "-qam", "local"}) &&
            runBenchGit(dir, {"checkout", "-q", "feature"}) && writePanelFile(dir + "/f.cpp", "remote") &&
            runBenchGit(dir, identity + QStringList{"commit", "-qam", "remote"}) &&
            runBenchGit(dir, {"checkout", "-q", "main"});
        runBenchGit(dir, identity + QStringList{"merge", "feature"}); // stops on the conflicts
        QFile note(dir + "/note.txt");
        if (!ok || !note.open(QIODevice::WriteOnly) || note.write("a change\n") <= 0)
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

// The commit view showing the conflicted file's panel; null when it did not open.
std::unique_ptr<krel::KrelWindowController> openPanelTab(benchmark::State& state, ConflictPanelRepository& repository)
{
    installCommitView();
    krel::installMerger();
    auto tab = openBenchTab(state, repository.directory.path());
    if (!tab)
        return nullptr;
    tab->resize(1400, 900);
    tab->show();
    krel::RepositoryController* controller = tab->repositoryController();
    controller->showCommitView(false);
    auto* view = qobject_cast<CommitController*>(controller->commitView());
    waitUntil([&] { return !view->stageFileViewController()->unstagedFileListView()->isEmpty(); });
    return tab;
}

CommitController& commitView(krel::KrelWindowController& tab)
{
    return *qobject_cast<CommitController*>(tab.repositoryController()->commitView());
}

void selectFile(CommitController& view, const QString& path)
{
    view.stageFileViewController()->unstagedFileListView()->fileListController().select(path);
}

void BM_ConflictPanelOf20000Lines(benchmark::State& state)
{
    ConflictPanelRepository* repository = conflictPanelRepository();
    const auto tab = repository ? openPanelTab(state, *repository) : nullptr;
    if (!tab) {
        state.SkipWithError("no conflicted repository");
        return;
    }
    CommitController& view = commitView(*tab);
    for (auto _ : state) {
        state.PauseTiming();
        selectFile(view, QStringLiteral("note.txt"));
        waitUntil([&] { return view.commitDiffView()->commitTextDiff() != nullptr; });
        state.ResumeTiming();
        selectFile(view, repository->conflicted.path());
        waitUntil([&] { return panelShown(view); });
    }
}
BENCHMARK(BM_ConflictPanelOf20000Lines)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MergeSheetFromThePanel(benchmark::State& state)
{
    ConflictPanelRepository* repository = conflictPanelRepository();
    const auto tab = repository ? openPanelTab(state, *repository) : nullptr;
    if (!tab) {
        state.SkipWithError("no conflicted repository");
        return;
    }
    CommitController& view = commitView(*tab);
    selectFile(view, repository->conflicted.path());
    waitUntil([&] { return panelShown(view); });
    auto* panel = qobject_cast<MergeConflictViewController*>(view.commitDiffView()->subView());
    for (auto _ : state) {
        panel->resolveButton()->click();
        auto* sheet = qobject_cast<SideBySideMergeController*>(tab->visibleSheet());
        waitUntil([&] {
            sheet = qobject_cast<SideBySideMergeController*>(tab->visibleSheet());
            return sheet && !sheet->isLoading() && sheet->mergerContentController()->mergeConflict;
        });
        MergerContentController* merger = sheet->mergerContentController();
        for (MergeTextView* pane : {static_cast<MergeTextView*>(merger->localTextView()),
                                    static_cast<MergeTextView*>(merger->remoteTextView()), merger->resultTextView()})
            benchmark::DoNotOptimize(pane->viewport()->grab());
        state.PauseTiming();
        sheet->cancel();
        waitUntil([&] { return !tab->visibleSheet(); });
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeSheetFromThePanel)->Unit(benchmark::kMillisecond)->Iterations(5);

// The combined diff of the whole file the merge sheet reads.
void BM_MergeSheetGitDiff(benchmark::State& state)
{
    ConflictPanelRepository* repository = conflictPanelRepository();
    if (!repository) {
        state.SkipWithError("no conflicted repository");
        return;
    }
    const QStringList arguments = ConflictedTextFile::diffArguments(repository->conflicted.path(), panelFileLines);
    for (auto _ : state)
        runBenchGit(repository->directory.path(), arguments);
}
BENCHMARK(BM_MergeSheetGitDiff)->Unit(benchmark::kMillisecond)->Iterations(5);

// The diff of the file the panel's load runs, with the commit view's settings.
void BM_ConflictPanelGitDiff(benchmark::State& state)
{
    ConflictPanelRepository* repository = conflictPanelRepository();
    if (!repository) {
        state.SkipWithError("no conflicted repository");
        return;
    }
    benchApplication();
    const auto& defaults = krel::UserDefaults::standard();
    const QStringList arguments = GetWorkingDirectoryFileChangesGitCommand::fileDiffArguments(
        repository->conflicted, nullptr, defaults.value(krel::PreferenceKey::contextSize),
        defaults.value(krel::PreferenceKey::diffIgnoreWhitespaces), defaults.value(krel::PreferenceKey::diffShowEntireFile),
        false);
    for (auto _ : state)
        runBenchGit(repository->directory.path(), arguments);
}
BENCHMARK(BM_ConflictPanelGitDiff)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
