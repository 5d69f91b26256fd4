// Staging one group of changes of a 10,000-line file from the commit view's diff: from Return
// in the diff until the staged list holds the file, against git apply of the same patch alone.
// The difference is what the commit view adds on top of git.

#include "ui/BenchGit.h"
#include "ui/BenchTab.h"
#include "CommitView/CommitController.h"
#include "Diff/File/CommitFileDiffView.h"
#include "Diff/Text/CommitDiffTextView.h"
#include "Commands/CommandSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

constexpr int lineCount = 10000;

struct LongFile {
    QTemporaryDir dir;

    LongFile()
    {
        const QString path = dir.path();
        runBenchGit(path, {"init", "-q"});
        write(0);
        runBenchGit(path, {"add", "-A"});
        runBenchGit(path, {"-c", "user.name=b", "-c", "user.email=b@x", "commit", "-q", "-m", "file"});
        // A change every 500 lines: twenty groups.
        write(500);
    }

    void write(int every) const
    {
        QByteArray text;
        for (int line = 1; line <= lineCount; ++line)
            text += (every && line % every == 0 ? "changed " : "line ") + QByteArray::number(line) + '\n';
        QFile file(dir.path() + "/long.txt");
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
};

LongFile& longFile()
{
    static LongFile file;
    return file;
}

// Runs the event loop until `condition` holds; false when it still does not after ten seconds.
bool waitUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

bool isStaged(CommitController* view)
{
    const auto& staged =
        view->stageFileViewController()->stagedFileListView()->fileListController().dataSource().changedFiles();
    return !staged.empty();
}

void BM_StageHunkOf10kLinesUntilListsUpdate(benchmark::State& state)
{
    auto tab = openBenchTab(state, longFile().dir.path());
    if (!tab)
        return;
    krel::RepositoryController* controller = tab->repositoryController();
    controller->showCommitView(false);
    auto* view = qobject_cast<CommitController*>(controller->commitView());
    if (!waitUntil([&] { return !view->stageFileViewController()->unstagedFileListView()->isEmpty(); })) {
        state.SkipWithError("the unstaged list stayed empty");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        view->stageFileViewController()->unstagedFileListView()->fileListController().select("long.txt");
        // The whole line: the diff still shown from before the reset has "changed 5000".
        const QString changedLine = QStringLiteral("changed 500\n");
        CommitDiffTextView* textView = nullptr;
        if (!waitUntil([&] {
                CommitTextDiffViewSubview* diff = view->commitDiffView()->commitTextDiff();
                textView = diff ? diff->commitTextViews().back() : nullptr;
                return textView && !textView->isStaged() && textView->text().contains(changedLine);
            })) {
            state.SkipWithError("the diff of the unstaged changes did not show");
            return;
        }
        // The reload after the reset keeps where the view was scrolled to.
        const int row = textView->rowOfCharacter(textView->text().indexOf(changedLine));
        textView->scrollToPoint(QPointF(0, textView->rowTop(row)));
        textView->pointerDidMove(
            textView->viewport()->mapToGlobal(QPoint(30, int(textView->viewportY(textView->rowTop(row)) + 3))));
        textView->refreshActiveBlock();
        state.ResumeTiming();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(textView, &key);
        if (!waitUntil([&] { return isStaged(view); })) {
            state.SkipWithError("the staged list stayed empty");
            return;
        }
        state.PauseTiming();
        runBenchGit(longFile().dir.path(), {"reset", "-q"});
        krel::CommandSupport::refresh(*tab, Subdomain::changedFiles, krel::RefreshSelection::keep(), false);
        if (!waitUntil([&] { return !isStaged(view); })) {
            state.SkipWithError("the staged list kept the file after the reset");
            return;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StageHunkOf10kLinesUntilListsUpdate)->Unit(benchmark::kMillisecond)->Iterations(20);

// git alone: the same one-group patch applied to the index, then taken out again untimed.
void BM_GitApplyCachedHunkOf10kLines(benchmark::State& state)
{
    const QString path = longFile().dir.path();
    QByteArray patch = "--- a/long.txt\n+++ b/long.txt\n@@ -497,7 +497,7 @@\n";
    for (int line = 497; line <= 503; ++line) {
        if (line == 500)
            patch += "-line 500\n+changed 500\n";
        else
            patch += " line " + QByteArray::number(line) + '\n';
    }
    for (auto _ : state) {
        runBenchGit(path, {"apply", "--cached", "--whitespace=nowarn", "--ignore-whitespace", "-C1"}, patch);
        state.PauseTiming();
        runBenchGit(path, {"reset", "-q"});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GitApplyCachedHunkOf10kLines)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
