// A 50,000-line file with 200 conflicts: git's combined diff of it, our parse of that diff into
// the conflict model with the three pane texts, and the rebuild of the panes after a choice or a
// keystroke, as the merger does after every change.

#include "BenchRepository.h"
#include "Git/Conflicts/ConflictedTextFile.h"
#include "Git/Conflicts/MergeConflictParser.h"
#include "Git/Conflicts/MergeConflictView.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace krel;

namespace {

constexpr int conflictFileLines = 50000;
constexpr int conflictCount = 200;
const QString conflictedFile = QStringLiteral("big.txt");

QByteArray conflictVersion(const QByteArray& side)
{
    QByteArray content;
    for (int i = 0; i < conflictFileLines; ++i) {
        const bool changed = !side.isEmpty() && i % (conflictFileLines / conflictCount) == 100;
        content += (changed ? side + " changed line " : QByteArray("line ")) + QByteArray::number(i) + '\n';
    }
    return content;
}

QString conflictRepository()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        const QString path = dir.path();
        const auto commit = [&](const QByteArray& side) {
            QFile file(path + "/" + conflictedFile);
            file.open(QIODevice::WriteOnly);
            file.write(conflictVersion(side));
            file.close();
            requireGit(path, {"add", conflictedFile});
            requireGit(path, {"-c", "user.name=b", "-c", "user.email=b@example.com", "commit", "-qm", "c"});
        };
        requireGit(path, {"init", "-q", "-b", "main"});
        commit({});
        requireGit(path, {"branch", "side"});
        commit("local");
        requireGit(path, {"checkout", "-q", "side"});
        commit("remote");
        requireGit(path, {"checkout", "-q", "main"});
        // Fails with the conflicts; the identity is given since an earlier benchmark may have
        // pointed the global configuration elsewhere, and git checks it before merging.
        runGit(path, {"-c", "user.name=b", "-c", "user.email=b@example.com", "merge", "-q", "side"});
        if (requireGit(path, {"ls-files", "-u"}).isEmpty()) {
            fprintf(stderr, "the merge made no conflict\n");
            std::exit(1);
        }
        return true;
    }();
    (void)made;
    return dir.path();
}

QString conflictDiff()
{
    return requireGit(conflictRepository(), ConflictedTextFile::diffArguments(conflictedFile, conflictFileLines + 1000));
}

void buildPanes(const std::shared_ptr<MergeConflict>& model)
{
    for (const auto part : {MergeConflictPart::local, MergeConflictPart::remote, MergeConflictPart::merged}) {
        const MergeConflictView view(model, part, true);
        benchmark::DoNotOptimize(view.text().size());
    }
}

void BM_ConflictDiffGit(benchmark::State& state)
{
    const QString dir = conflictRepository();
    for (auto _ : state)
        benchmark::DoNotOptimize(conflictDiff().size());
}
BENCHMARK(BM_ConflictDiffGit)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ConflictParseAndPanes(benchmark::State& state)
{
    const QString diff = conflictDiff();
    for (auto _ : state) {
        const auto model = MergeConflictParser().parse(conflictedFile, diff, false);
        if (!model) {
            state.SkipWithError("the diff did not parse");
            return;
        }
        buildPanes(model);
    }
}
BENCHMARK(BM_ConflictParseAndPanes)->Unit(benchmark::kMillisecond);

std::vector<MergeConflict::ConflictChunk*> conflictsOf(const MergeConflict& model)
{
    std::vector<MergeConflict::ConflictChunk*> conflicts;
    for (const auto& chunk : model.chunks)
        if (auto* conflict = dynamic_cast<MergeConflict::ConflictChunk*>(chunk.get()))
            conflicts.push_back(conflict);
    return conflicts;
}

// One side of the next conflict taken, then that conflict built again in the three panes, as
// the merger does after a choice.
void BM_ConflictRebuildAfterChoice(benchmark::State& state)
{
    const auto model = MergeConflictParser().parse(conflictedFile, conflictDiff(), false);
    const auto conflicts = conflictsOf(*model);
    std::vector<std::unique_ptr<MergeConflictView>> panes;
    for (const auto part : {MergeConflictPart::local, MergeConflictPart::remote, MergeConflictPart::merged})
        panes.push_back(std::make_unique<MergeConflictView>(model, part, true));
    size_t next = 0;
    for (auto _ : state) {
        auto* conflict = conflicts[next++ % conflicts.size()];
        conflict->deselectAllLines();
        for (const auto& line : conflict->localLines())
            line->select();
        const qsizetype index = std::find_if(model->chunks.cbegin(), model->chunks.cend(),
                                             [&](const auto& chunk) { return chunk.get() == conflict; }) -
                                model->chunks.cbegin();
        for (const auto& pane : panes)
            benchmark::DoNotOptimize(pane->rebuildChunk(index).inserted);
    }
}
BENCHMARK(BM_ConflictRebuildAfterChoice)->Unit(benchmark::kMicrosecond);

// A character typed into a conflict's result, then the three panes built again; the next
// keystroke goes to the merged pane just built, as in the merger.
void BM_ConflictRebuildAfterKeystroke(benchmark::State& state)
{
    const auto model = MergeConflictParser().parse(conflictedFile, conflictDiff(), false);
    const auto conflicts = conflictsOf(*model);
    for (const auto* conflict : conflicts)
        for (const auto& line : conflict->localLines())
            line->select();
    auto merged = std::make_unique<MergeConflictView>(model, MergeConflictPart::merged, true);
    size_t next = 0;
    for (auto _ : state) {
        const qsizetype index = std::find_if(model->chunks.cbegin(), model->chunks.cend(),
                                             [&](const auto& chunk) { return chunk.get() == conflicts[next]; }) -
                                model->chunks.cbegin();
        next = (next + 1) % conflicts.size();
        merged->insert(merged->chunks()[index].start, QStringLiteral("x"));
        const MergeConflictView local(model, MergeConflictPart::local, true);
        const MergeConflictView remote(model, MergeConflictPart::remote, true);
        merged = std::make_unique<MergeConflictView>(model, MergeConflictPart::merged, true);
        benchmark::DoNotOptimize(local.text().size() + remote.text().size() + merged->text().size());
    }
}
BENCHMARK(BM_ConflictRebuildAfterKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
