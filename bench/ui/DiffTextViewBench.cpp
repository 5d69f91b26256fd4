// The diff text views on a diff of about 1 MiB of C code (one file, every eighth line changed,
// one hunk): from the parsed diff to the first painted frame, one painted frame per page of
// scrolling, unified and side by side, and the syntax colours of the unified text, which a text
// this large gets from a worker after its first frame. git printing the same diff is timed in the
// same run.

#include "Diff/Text/Code/SyntaxHighlighting.h"
#include "ui/BenchApplication.h"
#include "Diff/Text/DiffTextView.h"
#include "Diff/Text/Layouts/SideBySideTextDiffView.h"
#include "Diff/Text/Layouts/SplitTextDiffView.h"
#include "Git/Patch/PatchParser.h"

#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace krel;

namespace {

constexpr int benchLines = 18600;

struct MiBDiff {
    QTemporaryDir repository;
    QString text;
    DiffPtr diff;
};

bool runDiffBenchGit(const QString& directory, const QStringList& arguments, QByteArray* out = nullptr)
{
    QProcess git;
    git.setWorkingDirectory(directory);
    git.start(QStringLiteral("git"), QStringList{"-c", "user.name=Bench", "-c", "user.email=b@example.com"} + arguments);
    const bool ok = git.waitForFinished(60000) && git.exitStatus() == QProcess::NormalExit && git.exitCode() == 0;
    if (out)
        *out = git.readAllStandardOutput();
    return ok;
}

bool writeBenchFile(const QString& path, bool changed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray content;
    for (int line = 1; line <= benchLines; ++line) {
        content += QByteArray("    const int value") + QByteArray::number(line) + " = compute(input, "
            + QByteArray::number(line) + "); // " + (changed && line % 8 == 0 ? "next" : "step") + "\n";
    }
    return file.write(content) == content.size();
}

// Made once: a repository whose working file differs from the committed one every eighth line.
MiBDiff* mibDiff()
{
    static MiBDiff* made = [] {
        auto* result = new MiBDiff;
        const QString path = result->repository.path();
        const QString file = path + "/values.c";
        QByteArray output;
        if (!runDiffBenchGit(path, {"init", "-q"}) || !writeBenchFile(file, false)
            || !runDiffBenchGit(path, {"add", "values.c"}) || !runDiffBenchGit(path, {"commit", "-qm", "first"})
            || !writeBenchFile(file, true) || !runDiffBenchGit(path, {"diff", "--", "values.c"}, &output))
            return result;
        result->text = QString::fromUtf8(output);
        const auto patch = PatchParser().parse(result->text, "a/", "b/");
        if (patch.ok() && !patch.value()->diffs.empty())
            result->diff = patch.value()->diffs.front();
        return result;
    }();
    return made;
}

// The diff, or none with the benchmark marked as failed.
const MiBDiff* requireMiBDiff(benchmark::State& state)
{
    benchApplication();
    const MiBDiff* source = mibDiff();
    if (!source->diff) {
        state.SkipWithError("no diff");
        return nullptr;
    }
    return source;
}

template <class View>
void firstFrame(benchmark::State& state)
{
    const MiBDiff* source = requireMiBDiff(state);
    if (!source)
        return;
    for (auto _ : state) {
        View view(true);
        view.resize(1200, 800);
        view.update(source->diff, 4, false, VisualDiff::Location::unstaged);
        benchmark::DoNotOptimize(view.grab());
    }
    state.counters["MiB"] = double(source->text.toUtf8().size()) / (1024 * 1024);
}

void BM_DiffTextFirstFrameUnified(benchmark::State& state) { firstFrame<SplitTextDiffView>(state); }
BENCHMARK(BM_DiffTextFirstFrameUnified)->Unit(benchmark::kMillisecond);

void BM_DiffTextFirstFrameSideBySide(benchmark::State& state) { firstFrame<SideBySideTextDiffView>(state); }
BENCHMARK(BM_DiffTextFirstFrameSideBySide)->Unit(benchmark::kMillisecond);

template <class View>
void scrollFrame(benchmark::State& state, DiffTextView* (*driving)(View&))
{
    const MiBDiff* source = requireMiBDiff(state);
    if (!source)
        return;
    View view(true);
    view.resize(1200, 800);
    view.show();
    view.update(source->diff, 4, false, VisualDiff::Location::unstaged);
    QApplication::processEvents();
    QScrollBar* bar = driving(view)->verticalScrollBar();
    // A page at a time lays out a whole page of rows not shown before; a wheel step, three rows.
    const int step = state.range(0) == 0 ? bar->pageStep() : 3 * bar->singleStep();
    for (auto _ : state) {
        bar->setValue(bar->value() + step > bar->maximum() ? 0 : bar->value() + step);
        // Paints what the scroll left to paint, as the next frame would.
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QApplication::processEvents();
    }
}

void BM_DiffTextScrollFrameUnified(benchmark::State& state)
{
    scrollFrame<SplitTextDiffView>(state, [](SplitTextDiffView& view) { return view.textView(); });
}
BENCHMARK(BM_DiffTextScrollFrameUnified)->ArgName("wheel")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DiffTextScrollFrameSideBySide(benchmark::State& state)
{
    scrollFrame<SideBySideTextDiffView>(state, [](SideBySideTextDiffView& view) { return view.rightTextView(); });
}
BENCHMARK(BM_DiffTextScrollFrameSideBySide)->ArgName("wheel")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DiffTextSyntaxColoursUnified(benchmark::State& state)
{
    const MiBDiff* source = requireMiBDiff(state);
    if (!source)
        return;
    SplitTextDiffView view(true);
    view.update(source->diff, 4, false, VisualDiff::Location::unstaged);
    DiffTextView& text = *view.textView();
    std::vector<BtSyntaxHighlighter::Range> ranges;
    for (const VisualChunk& chunk : text.visualPatch()->visualDiff.visualChunks)
        ranges.push_back({chunk.innerCharRange.start, chunk.innerCharRange.size()});
    for (auto _ : state) {
        text.removeTemporaryForegrounds();
        const auto tokens = BtSyntaxHighlighter::highlightRanges("values.c", text.text(), ranges);
        if (!tokens.ok())
            state.SkipWithError("no tokens");
        else
            SyntaxHighlighting::apply(tokens.value(), text);
    }
}
BENCHMARK(BM_DiffTextSyntaxColoursUnified)->Unit(benchmark::kMillisecond);

void BM_GitDiffOfTheSameFile(benchmark::State& state)
{
    const MiBDiff* source = mibDiff();
    for (auto _ : state) {
        QByteArray output;
        if (!runDiffBenchGit(source->repository.path(), {"diff", "--", "values.c"}, &output))
            state.SkipWithError("git diff failed");
        benchmark::DoNotOptimize(output);
    }
}
BENCHMARK(BM_GitDiffOfTheSameFile)->Unit(benchmark::kMillisecond);

} // namespace
