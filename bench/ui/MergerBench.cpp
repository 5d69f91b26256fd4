// The built-in merger on a file of 50,000 lines with 200 conflicts: git's combined diff of the
// file (timed with git alone in the same run) and its conflict model, the three panes from the
// model to the first painted frame, one frame of scrolling that repaints all three aligned panes,
// and a choice or a keystroke with the repaint that follows.

#include "ui/BenchGit.h"
#include "ui/BenchTab.h"
#include "ui/ConflictedMerge.h"
#include "Git/Conflicts/ConflictedTextFile.h"
#include "Git/Repository/GitModule.h"
#include "Merger/MergerContentController.h"
#include "Merger/Text/MergeSourceTextView.h"

#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

constexpr int mergerBenchLines = 50000;
constexpr int mergerBenchConflicts = 200;

// The shared fixture: one conflicted repository and the tab opened on it, used by all benchmarks
// here.
struct MergerBenchRepository {
    QTemporaryDir directory;
    std::unique_ptr<krel::KrelWindowController> tab;
    // Both status fields are unmerged, so the entry stands for a path still in conflict. The name
    // has to match the file that makeConflictedMerge leaves in the directory, because the model is
    // loaded through this entry.
    ChangedFile file{std::nullopt, QStringLiteral("f.cpp"), ChangedFile::Status::unmerged,
                     ChangedFile::Status::unmerged, false};
};

// Made once: "f.cpp" conflicted by a merge, open in a tab.
MergerBenchRepository* mergerBenchRepository()
{
    // The lambda runs on the first call only, and its result is kept even when it is null. After a
    // failed setup each later benchmark therefore skips at once instead of building the repository
    // again.
    static MergerBenchRepository* made = [] {
        auto* repository = new MergerBenchRepository;
        const QString dir = repository->directory.path();
        // The cast gives both return statements the same type. A bare nullptr would make the
        // lambda's return type ambiguous.
        if (!makeConflictedMerge(dir, mergerBenchLines, mergerBenchConflicts))
            return static_cast<MergerBenchRepository*>(nullptr);
        repository->tab = openLoadedTab(dir);
        return repository->tab ? repository : nullptr;
    }();
    return made;
}

// Reads the conflict through the tab's own git module and keeps only the merge model. A failed
// load comes back as null, which callers have to check.
std::shared_ptr<MergeConflict> loadMergerBenchModel(MergerBenchRepository& repository)
{
    const auto loaded = ConflictedTextFile::load(*repository.tab->repositoryController()->document()->gitModule(), repository.file);
    return loaded.ok() ? loaded.value().mergeConflict : nullptr;
}

struct MergerBenchInput {
    MergerBenchRepository* repository = nullptr;
    std::shared_ptr<MergeConflict> model;
};

// The repository and a fresh model of its file; the benchmark is skipped without them.
std::optional<MergerBenchInput> mergerBenchInput(benchmark::State& state)
{
    MergerBenchRepository* repository = mergerBenchRepository();
    // A missing repository gives a null model too, so the single check below covers both failures
    // and a returned input has both pointers set.
    auto model = repository ? loadMergerBenchModel(*repository) : nullptr;
    if (!model) {
        state.SkipWithError("no conflicted file");
        return std::nullopt;
    }
    return MergerBenchInput{repository, std::move(model)};
}

// The merger shown on the model, painted once.
std::unique_ptr<MergerContentController> showMerger(MergerBenchRepository& repository, std::shared_ptr<MergeConflict> model)
{
    // Mode and model are set before showTextMerge is called. The fixed size keeps the painted area
    // equal in all benchmarks that use this helper.
    auto merger = std::make_unique<MergerContentController>(repository.tab->repositoryController());
    merger->resize(1400, 900);
    merger->mergeMode = MergeMode::text;
    merger->mergeConflict = std::move(model);
    merger->showTextMerge();
    merger->show();
    return merger;
}

void BM_MergerGitCombinedDiff(benchmark::State& state)
{
    MergerBenchRepository* repository = mergerBenchRepository();
    if (!repository) {
        state.SkipWithError("no repository");
        return;
    }
    for (auto _ : state) {
        QByteArray out;
        QProcess git;
        git.setWorkingDirectory(repository->directory.path());
        // The context of 50000 lines equals mergerBenchLines, so unchanged lines far from a
        // conflict are printed as well. Change the two together, or the diff no longer covers the
        // whole file as the model does.
        git.start(QStringLiteral("git"), {"diff", "--no-color", "-c", "--unified=50000", "--", "f.cpp"});
        // -1 waits without a time limit. Process start, diff and the reading of the output all
        // count towards the time.
        git.waitForFinished(-1);
        benchmark::DoNotOptimize(git.readAllStandardOutput());
    }
}
BENCHMARK(BM_MergerGitCombinedDiff)->Unit(benchmark::kMillisecond);

void BM_MergerLoadConflictModel(benchmark::State& state)
{
    MergerBenchRepository* repository = mergerBenchRepository();
    if (!repository) {
        state.SkipWithError("no repository");
        return;
    }
    // Each round loads a new model and drops its reference at the end of the statement, so
    // releasing it is part of the measured time.
    for (auto _ : state)
        benchmark::DoNotOptimize(loadMergerBenchModel(*repository));
}
BENCHMARK(BM_MergerLoadConflictModel)->Unit(benchmark::kMillisecond);

void BM_MergerOpenToFirstPaintedScreen(benchmark::State& state)
{
    // The model is loaded once, before timing starts, and the rounds share it. Only the merger is
    // built anew.
    const auto input = mergerBenchInput(state);
    if (!input)
        return;
    for (auto _ : state) {
        auto merger = showMerger(*input->repository, input->model);
        paintMergerPanes(*merger);
        state.PauseTiming();
        // The merger is destroyed by hand while the clock is stopped. Left to the end of the loop
        // body, its destruction would fall into the timed part.
        merger.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergerOpenToFirstPaintedScreen)->Unit(benchmark::kMillisecond);

void BM_MergerScrollFrameOfThreePanes(benchmark::State& state)
{
    const auto input = mergerBenchInput(state);
    if (!input)
        return;
    auto merger = showMerger(*input->repository, input->model);
    // The first frame is painted before the loop, so its cost stays out of the scrolling time.
    paintMergerPanes(*merger);
    QScrollBar* bar = merger->localTextView()->verticalScrollBar();
    for (auto _ : state) {
        // Moves down one page per round and returns to the top once a full page would pass the
        // end. With a maximum of 1000 and a page of 300 the values run 300, 600, 900 and then 0,
        // since 1200 is too far.
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        paintMergerPanes(*merger);
    }
}
BENCHMARK(BM_MergerScrollFrameOfThreePanes)->Unit(benchmark::kMillisecond);

void BM_MergerChoiceRepaint(benchmark::State& state)
{
    const auto input = mergerBenchInput(state);
    if (!input)
        return;
    auto merger = showMerger(*input->repository, input->model);
    MergeSourceTextView* local = merger->localTextView();
    // Walks the pane's chunks in order and takes the first whose start lies in a conflict. An
    // empty result means there is none, and the benchmark is skipped.
    const auto chunk = [&] {
        for (const MergeConflictView::Chunk& candidate : local->mergeConflictView()->chunks())
            if (auto found = local->conflictChunk(candidate.start))
                return found;
        return std::optional<MergeConflictView::Chunk>();
    }();
    if (!chunk) {
        state.SkipWithError("no conflict");
        return;
    }
    for (auto _ : state) {
        // The active chunk is set again before each click, with its rectangle asked for anew. The
        // character range stays the one found before the loop. As clicks alternate between taking
        // and dropping, the reported time is a mean of both.
        local->setActiveChunk(MergeSourceTextView::ActiveChunk{local->rectForCharacterRange(chunk->start, chunk->end()),
                                                                chunk->start, chunk->length, *chunk});
        local->selectChunkClicked(); // takes it, and on the next round drops it
        paintMergerPanes(*merger);
    }
}
BENCHMARK(BM_MergerChoiceRepaint)->Unit(benchmark::kMillisecond);

void BM_MergerKeystrokeRepaint(benchmark::State& state)
{
    const auto input = mergerBenchInput(state);
    if (!input)
        return;
    auto merger = showMerger(*input->repository, input->model);
    merger->allLocalCheckbox()->setOn(true);
    merger->selectAllLocalLines();
    MergeTextView* result = merger->resultTextView();
    // Looked up after the local lines were selected, because row count and offsets depend on the
    // text in the pane at that moment. With 50,000 rows this is the start of row 25,000.
    qsizetype at = result->rowStart(result->rowCount() / 2);
    for (auto _ : state) {
        result->setCursorPosition(at);
        result->replaceSelection(QStringLiteral("x"));
        // Steps past the inserted character, so the next one lands behind it, as in real typing.
        // The edited row grows by one character per round.
        ++at;
        paintMergerPanes(*merger);
    }
}
BENCHMARK(BM_MergerKeystrokeRepaint)->Unit(benchmark::kMillisecond);

} // namespace
