// What the user waits for in a large work tree ($BENCH_MONOREPO, from bench/make-monorepo:
// 200,010 files), through the real widgets: the time to the answer and the longest time the GUI
// thread went without a turn meanwhile (gui_stall_ms), beside the git run the action wraps
// (git_ms), timed in the same run. The repository is left as it was found.
//
//   BM_WorkTreeQuickLaunchFileList  the palette's file argument ("File History…"): until the
//                                   200,010 paths are listed; git ls-files beside it.
//   BM_WorkTreeChangedFileList      42,000 changed files: a refresh until the commit view lists
//                                   them; git status beside it.
//   BM_WorkTreeStashReapplyError    the error sheet of a stash that 30,000 changed files stop
//                                   from applying, until it shows; git stash apply beside it.
//   BM_WorkTreeFileTreeHeader       the File Tree tab open, Down on the revision list: until the
//                                   header names the newly selected commit (first response) and
//                                   until its details are shown; git show --raw beside it.
//   BM_LargeDiffProgress            a 50 MB file changed in 10,000 places (made by the benchmark):
//                                   selected in the commit view, until the pane shows its progress
//                                   and until the large-diff placeholder; git diff beside it.

#include "ui/BenchGit.h"
#include "ui/BenchRepository.h"
#include "ui/BenchTab.h"
#include "ui/GuiStallMeter.h"

#include "CommitView/CommitController.h"
#include "CommitView/FileLists/ChangedFileOutlineView.h"
#include "CommitView/FileLists/ChangedFilesDataSource.h"
#include "CommitView/FileLists/FileListView.h"
#include "CommitView/FileLists/FileListViewController.h"
#include "CommitView/FileLists/StageFileViewController.h"
#include "QuickLaunch/CommandTextField.h"
#include "QuickLaunch/QuickLaunchListModel.h"
#include "QuickLaunch/QuickLaunchWindowController.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionsHeaderController.h"
#include "Diff/File/CommitFileDiffView.h"
#include "Widgets/Labels/RoundedBackgroundLabel.h"
#include "Widgets/Views/BusyIndicator.h"
#include "Widgets/Views/FallbackView.h"
#include "Sheets/ErrorWindowController.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QKeyEvent>

#include <benchmark/benchmark.h>


using namespace krel;

namespace {

// What one git process gave: wall time from before its start until its end, both output streams
// and the exit code.
struct GitRun {
    double ms = 0;
    QString output;
    QString errors;
    int exitCode = 0;
};

// Blocks the calling thread, with no time limit, and turns no events, so the benchmarks call it
// outside the life of their stall meter. A failing run is not reported apart from its exit code,
// which the caller has to look at if it matters.
GitRun timedGit(const QString& dir, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("git"), arguments);
    process.waitForFinished(-1);
    // A braced list is evaluated from left to right, so the clock is read before the output is
    // decoded and the time holds none of that work.
    return {double(timer.nsecsElapsed()) / 1e6, QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()), process.exitCode()};
}

// Appends a line to the first `count` files under src/ (1,000 a folder).
void changeSourceFiles(const QString& root, int count)
{
    // With i = 41999 the path is src/module-041/file-999.c: both numbers are padded to three
    // digits. A file that cannot be opened is passed over, so the count is an upper limit.
    for (int i = 0; i < count; ++i) {
        const QLatin1Char zero('0');
        QFile file(root + QStringLiteral("/src/module-%1/file-%2.c").arg(i / 1000, 3, 10, zero).arg(i % 1000, 3, 10, zero));
        if (file.open(QIODevice::Append))
            file.write("changed\n");
    }
}

// Puts tracked files back to HEAD and clears the index. Untracked files and the stash list stay,
// which is why the stash benchmark drops its entry itself.
void resetWorkTree(const QString& root)
{
    timedGit(root, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard")});
}

// A key as the keyboard sends it, with the text it types.
void pressKey(QWidget* widget, int key, const QString& text = {})
{
    // sendEvent delivers at once, so the widget has handled both the press and the release when
    // this returns.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &event);
    }
}

// The text may hold only letters and spaces, because the key code is counted from Key_A: 'f' is 5
// after 'a' and gives Key_F. A capital gives the same key, while the typed text keeps its case.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        pressKey(widget, c == u' ' ? Qt::Key_Space : Qt::Key_A + (c.toLower().unicode() - u'a'), QString(c));
}

// Takes sums over the whole run and reports the mean for one iteration, so it belongs after the
// loop, when iterations() has its final count. Stalls of 30, 60 and 90 ms in three iterations give
// 60.
void reportStall(benchmark::State& state, double stall, double git)
{
    state.counters["gui_stall_ms"] = stall / double(state.iterations());
    state.counters["git_ms"] = git / double(state.iterations());
}

// $BENCH_MONOREPO's path in `root`, opened in a shown window; none (the benchmark skipped)
// without one.
std::unique_ptr<KrelWindowController> monorepoTab(benchmark::State& state, QString& root)
{
    const GitModulePtr module = benchRepository(state, "BENCH_MONOREPO");
    if (!module)
        return nullptr;
    // Set before the tab is opened, and so filled even if that fails. Callers go by the returned
    // pointer, not by this path.
    root = module->path();
    auto tab = openBenchTab(state, root);
    if (tab) {
        tab->resize(1200, 800);
        tab->show();
    }
    return tab;
}

void BM_WorkTreeQuickLaunchFileList(benchmark::State& state)
{
    QString root;
    const auto tab = monorepoTab(state, root);
    if (!tab)
        return;
    RepositoryList repositories{std::nullopt, std::nullopt, UserDefaults::standard()};
    double stall = 0, git = 0, rows = 0;
    for (auto _ : state) {
        // A new palette for each iteration, so that the files are listed afresh and not found in a
        // model that already holds them.
        auto* palette = new QuickLaunchWindowController(tab.get(), false, repositories);
        palette->showWindow();
        QLineEdit* query = palette->commandTextField()->queryTextField();
        // Finds the command by its name, and Return then moves on to its file argument. The stall
        // meter starts only after these keys are handled, so it sees the wait for the list alone.
        typeText(query, QStringLiteral("file history"));
        pressKey(query, Qt::Key_Return);
        qint64 longest = 0;
        {
            GuiStallMeter meter(longest);
            // One row does not count as a file, so the answer is there from the second row on.
            // With 200,010 files the model has 200,011 rows, and the counter below takes the one
            // off again.
            waitUntil([&] { return palette->model()->rowCount() > 1; });
        }
        stall += double(longest);
        rows = double(palette->model()->rowCount() - 1);
        delete palette;
        git += timedGit(root, {QStringLiteral("ls-files"), QStringLiteral("-z")}).ms;
    }
    reportStall(state, stall, git);
    state.counters["files"] = rows;
}
BENCHMARK(BM_WorkTreeQuickLaunchFileList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorkTreeChangedFileList(benchmark::State& state)
{
    QString root;
    const auto tab = monorepoTab(state, root);
    if (!tab)
        return;
    CommitController* view = shownCommitView(*tab);
    RepositoryController* controller = tab->repositoryController();
    constexpr int changed = 42000;
    FileListViewController& list = view->stageFileViewController()->unstagedFileListView()->fileListController();
    // Asks the list anew at each call, so the wait below follows the rows as they come in.
    const auto listedFiles = [&] { return list.dataSource().changedFiles().size(); };
    double stall = 0, git = 0, listed = 0;
    for (auto _ : state) {
        // Writing to 42,000 files is preparation and stays out of the time. The clock runs again
        // just before the refresh.
        state.PauseTiming();
        changeSourceFiles(root, changed);
        state.ResumeTiming();
        qint64 longest = 0;
        {
            GuiStallMeter meter(longest);
            controller->refreshAll(true);
            waitUntil([&] {
                // The end of the refresh job is not enough: the view's own list must hold the
                // files too, as that is what the user waits for.
                return !controller->document()->refreshRepositoryCommand()->activeRefreshJob() && listedFiles() >= changed;
            });
        }
        stall += double(longest);
        listed = double(listedFiles());
        state.PauseTiming();
        // Has to run before the reset, while git status still has the 42,000 changed files to
        // report.
        git += timedGit(root, {QStringLiteral("status"), QStringLiteral("--porcelain=v2"), QStringLiteral("-z")}).ms;
        // Cleans the tree and refreshes again so that the next iteration starts from a list
        // without these files. Old rows left in it would meet the count before the new refresh had
        // brought anything.
        resetWorkTree(root);
        controller->refreshAll(true);
        waitUntil([&] { return !controller->document()->refreshRepositoryCommand()->activeRefreshJob(); });
        state.ResumeTiming();
    }
    reportStall(state, stall, git);
    state.counters["files"] = listed;
}
BENCHMARK(BM_WorkTreeChangedFileList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorkTreeStashReapplyError(benchmark::State& state)
{
    QString root;
    const auto tab = monorepoTab(state, root);
    if (!tab)
        return;
    // A stash of 30,000 files that the same files, changed again, stop from applying.
    constexpr int changed = 30000;
    // Stashing puts the files back to HEAD, and the second change makes them differ again, so git
    // refuses to apply the stash over them. A refused apply leaves both the files and the stash as
    // they were, and each iteration can meet the same error with no new preparation.
    changeSourceFiles(root, changed);
    timedGit(root, {QStringLiteral("stash"), QStringLiteral("-q")});
    changeSourceFiles(root, changed);
    double stall = 0, git = 0, lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Really runs the failing command, off the benchmark's clock, and builds the error from
        // its own output, so the sheet gets a text as long as the user would see.
        const GitRun apply = timedGit(root, {QStringLiteral("stash"), QStringLiteral("apply")});
        git += apply.ms;
        lines = double(apply.output.count(u'\n') + apply.errors.count(u'\n'));
        const ResultError error = ResultError::gitUnknownError(apply.output, apply.errors, apply.exitCode);
        state.ResumeTiming();
        qint64 longest = 0;
        ErrorWindowController* sheet = nullptr;
        {
            // The meter is there before the sheet is constructed, because laying out a long error
            // text is work for the GUI thread and may itself be the longest stall.
            GuiStallMeter meter(longest);
            sheet = new ErrorWindowController(error, tab.get());
            sheet->show();
            waitUntil([&] { return sheet->isVisible(); });
            // One more turn for events still pending once the sheet is visible, while the meter is
            // still watching.
            QCoreApplication::processEvents();
        }
        stall += double(longest);
        delete sheet;
    }
    // Only after the loop, as each apply needs the stash. With no name given, drop takes the
    // newest entry, which is the one made above.
    resetWorkTree(root);
    timedGit(root, {QStringLiteral("stash"), QStringLiteral("drop"), QStringLiteral("-q")});
    reportStall(state, stall, git);
    state.counters["lines"] = lines;
}
BENCHMARK(BM_WorkTreeStashReapplyError)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorkTreeFileTreeHeader(benchmark::State& state)
{
    QString root;
    const auto tab = monorepoTab(state, root);
    if (!tab)
        return;
    RepositoryController* controller = tab->repositoryController();
    auto* details = controller->commitDetailsContainer()->findChild<RevisionDetailsController*>();
    details->activateFileTreeTab();
    RevisionTableView* table = controller->tableView();
    // Starts at the top, and each iteration goes one row down, so five iterations end on row 5 and
    // the list needs at least six revisions.
    table->selectRow(0);
    table->setFocus();
    // Both halves count: details can be present while a job is still loading others, and with no
    // job running there may be no details yet.
    const auto shown = [&] { return !details->loadFullRevisionDetailsJob() && details->fullRevisionDetails(); };
    waitUntil(shown);
    double named = 0, git = 0;
    for (auto _ : state) {
        // Read before the key is sent. It is the name the header has to move away from, and so the
        // sign of the first response.
        const QString before = details->fullRevisionDetails()->revisionDetails()->sha().shortHexString();
        QElapsedTimer timer;
        timer.start();
        pressKey(table, Qt::Key_Down);
        RevisionsHeaderController* header = details->headerController();
        waitUntil([&] {
            // The header names a revision in one of two labels, so the text is taken from the SHA
            // label if that is visible and from the custom one if not.
            const QString text = header->revisionShaLabel()->isVisible() ? header->revisionShaLabel()->text()
                                                                        : header->revisionCustomLabel()->text();
            return text != before;
        });
        // Read from the clock that also gives the iteration time, so the full time includes this
        // first response. Nanoseconds are divided by 1e6 for milliseconds here and by 1e9 for the
        // seconds that SetIterationTime takes.
        named += double(timer.nsecsElapsed()) / 1e6;
        waitUntil(shown);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // Taken after the details have arrived, so git shows the commit just selected and not the
        // one before it.
        const QString sha = details->fullRevisionDetails()->revisionDetails()->sha().hexString();
        git += timedGit(root, {QStringLiteral("show"), QStringLiteral("--raw"), QStringLiteral("--find-renames"),
                                         QStringLiteral("-z"), sha}).ms;
    }
    state.counters["header_named_ms"] = named / double(state.iterations());
    state.counters["git_ms"] = git / double(state.iterations());
}
BENCHMARK(BM_WorkTreeFileTreeHeader)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Builds its own repository in a temporary directory: both files are committed and then written
// again, which makes them unstaged changes for the commit view to list. Iteration time is set by
// hand, so selecting a.txt and running git stay out of it.
void BM_LargeDiffProgress(benchmark::State& state)
{
    benchApplication();
    // 500,000 rows of 100 characters, every 50th changed.
    const auto rows = [](bool changed) {
        QByteArray text;
        text.reserve(50'500'000);
        for (int row = 0; row < 500000; ++row) {
            // Remainder 25 comes once in 50 rows, so 500,000 rows hold 10,000 changes, each with
            // unchanged rows around it. Row 25 starts with "changed-25-", 11 characters, and gets
            // 88 more to reach 99. The line break makes 100, so both versions are 50,000,000
            // bytes, within the space reserved.
            QByteArray line = (changed && row % 50 == 25 ? "changed-" : "row-") + QByteArray::number(row) + '-';
            line.append(99 - line.size(), 'x');
            text += line + '\n';
        }
        return text;
    };
    QTemporaryDir dir;
    const QString root = dir.path();
    // Replaces the whole file and is true only if every byte was accepted, so the chain of steps
    // below stops at a short write.
    const auto write = [&](const QByteArray& text, const QString& name = QStringLiteral("big.txt")) {
        QFile file(root + u'/' + name);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    // a.txt, a small change, is selected before each measure so that big.txt is a new selection.
    if (!runBenchGit(root, {QStringLiteral("init"), QStringLiteral("-q")}) || !write(rows(false)) ||
        !write("a\n", QStringLiteral("a.txt")) || !runBenchGit(root, {QStringLiteral("add"), QStringLiteral(".")}) ||
        !runBenchGit(root, {QStringLiteral("-c"), QStringLiteral("user.name=Bench"), QStringLiteral("-c"),
                            QStringLiteral("user.email=bench@example.com"), QStringLiteral("commit"), QStringLiteral("-qm"),
                            QStringLiteral("base")}) ||
        !write(rows(true)) || !write("b\n", QStringLiteral("a.txt"))) {
        state.SkipWithError("the repository could not be made");
        return;
    }
    const auto tab = openBenchTab(state, root);
    if (!tab)
        return;
    tab->resize(1200, 800);
    tab->show();
    CommitController* view = shownCommitView(*tab);
    FileListViewController& list = view->stageFileViewController()->unstagedFileListView()->fileListController();
    double progress = 0, git = 0;
    for (auto _ : state) {
        list.select(QStringLiteral("a.txt"));
        // Waits until the pane really holds the diff of a.txt. The content may be absent, an error
        // or empty, so each is tested before the path is asked for.
        waitUntil([&] {
            const auto& shown = view->commitDiffView()->content();
            return shown && shown->ok() && shown->value() && shown->value()->changedFile().path() == "a.txt";
        });
        // Looks the sub view up at each call, because the pane changes it as the diff goes on. The
        // cast gives null while something other than a FallbackView is shown, so both waits test
        // it first.
        const auto placeholder = [&] { return qobject_cast<FallbackView*>(view->commitDiffView()->subView()); };
        QElapsedTimer timer;
        timer.start();
        list.select(QStringLiteral("big.txt"));
        // The first stage is the busy indicator and the second the placeholder's button. One clock
        // runs through both, so progress_ms is a part of the iteration time and not an addition to
        // it.
        waitUntil([&] { return placeholder() && placeholder()->busyIndicator()->isVisible(); });
        progress += double(timer.nsecsElapsed()) / 1e6;
        waitUntil([&] { return placeholder() && placeholder()->button()->isVisible(); });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        git += timedGit(root, {QStringLiteral("diff"), QStringLiteral("--"), QStringLiteral("big.txt")}).ms;
    }
    state.counters["progress_ms"] = progress / double(state.iterations());
    state.counters["git_ms"] = git / double(state.iterations());
}
BENCHMARK(BM_LargeDiffProgress)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
