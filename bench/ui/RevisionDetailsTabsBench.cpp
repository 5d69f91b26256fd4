// The revision details' Changes tab, File Tree tab and merge popover on large inputs, each
// beside git doing the same reading: the first screen (list and first diff) of a commit that
// changes 10,000 files, opening a folder of 10,000 entries, and the rows of the popover of a
// merge with 10,000 commits on each side.

#include "ui/BenchGit.h"
#include "ui/BenchRepository.h"
#include "ui/BenchTab.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionDetails/Changes/RevisionChangesTabController.h"
#include "RevisionDetails/FileTree/RevisionFileTreeTabController.h"
#include "RevisionDetails/Popovers/RevisionGraphTooltipController.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "Widgets/Views/InputEventHandlerTreeView.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <functional>

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

// Used for the files of the big folder, the commits on each side of the merge, and the row count
// the file tree waits for. A change also needs new repository names, because existing repositories
// are reused, and a new number in BM_GitRevListOfTheMerge, where 10000 is written out.
constexpr int entryCount = 10000;

// Starts a fast-import commit and leaves it open: the caller adds "from" or "merge" first, then
// the file changes. The message may have any length, as its byte count is worked out here. A mark
// such as ":1" lets a later commit name this one as its parent.
QByteArray commitHeader(const QByteArray& ref, int time, const QByteArray& message, const QByteArray& mark = {})
{
    return "commit " + ref + "\n" + (mark.isEmpty() ? QByteArray() : "mark " + mark + "\n") +
           "committer Bench <bench@example.com> " + QByteArray::number(1700000000 + time) + " +0000\ndata " +
           QByteArray::number(message.size()) + "\n" + message + "\n";
}

// The repository `name` in /tmp, made once by git fast-import from `stream` and kept; empty when
// it cannot be made. One left half made by an earlier run is made again.
QString fastImportedRepository(const QString& name, const std::function<QByteArray()>& stream)
{
    const QString dir = QDir::tempPath() + QLatin1Char('/') + name;
    // HEAD resolves once main has a commit, so a directory where init ran but the import did not
    // is not taken for a finished repository.
    if (runBenchGit(dir, {QStringLiteral("rev-parse"), QStringLiteral("-q"), QStringLiteral("--verify"),
                          QStringLiteral("HEAD")}))
        return dir;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    // The steps stop at the first failure. `stream` is a function so that its megabytes of text
    // are built only when a repository has to be made and init has succeeded.
    const bool made =
        runBenchGit(dir, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")}) &&
        runBenchGit(dir, {QStringLiteral("fast-import"), QStringLiteral("--quiet")}, stream()) &&
        runBenchGit(dir, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
    if (made)
        return dir;
    // If the checkout fails after a good import, HEAD already resolves, and the test above would
    // accept the repository on the next run. Removing the directory prevents that.
    QDir(dir).removeRecursively();
    return QString();
}

// A folder "big" of 10,000 files, all changed by the head commit.
QString bigFolderRepository()
{
    // The path is settled once per process, so a failure, which gives an empty path, is not tried
    // again by the next benchmark.
    static const QString path = fastImportedRepository(QStringLiteral("krel-bench-details-tabs-10k"), [] {
        QByteArray stream;
        for (int commit = 1; commit <= 2; ++commit) {
            stream += commitHeader("refs/heads/main", commit, "commit " + QByteArray::number(commit));
            for (int file = 0; file < entryCount; ++file) {
                // The first line is the same in both commits and the second differs, so each
                // file's diff has one context line, one removed line and one added line.
                const QByteArray content = "line\nversion " + QByteArray::number(commit) + "\n";
                // Every path starts with big/, so the root of the tree has a single entry. The
                // file tree benchmark relies on this when it waits for one top-level row.
                stream += "M 100644 inline big/file" + QByteArray::number(file) + ".txt\ndata " +
                          QByteArray::number(content.size()) + "\n" + content;
            }
            stream += "\n";
        }
        return stream;
    });
    return path;
}

// A merge of two lines of 10,000 commits each that split at one base commit.
QString wideMergeRepository()
{
    static const QString path = fastImportedRepository(QStringLiteral("krel-bench-merge-10k"), [] {
        QByteArray stream = commitHeader("refs/heads/main", 0, "base", ":1") + "\n";
        // The counter runs on across both branches: main gets times 1 to 10,000, side 10,001 to
        // 20,000 and the merge 20,001. By date, the two sides therefore follow each other instead
        // of mixing.
        int time = 1;
        for (const QByteArray& branch : {QByteArray("refs/heads/main"), QByteArray("refs/heads/side")}) {
            for (int i = 0; i < entryCount; ++i) {
                stream += commitHeader(branch, time++, branch + " " + QByteArray::number(i));
                // Needed for side, a new branch whose first commit would otherwise be a root with
                // no common base. Later commits follow their branch's tip by themselves.
                // fast-import wants this line before the file changes.
                if (i == 0)
                    stream += "from :1\n";
                // mid(11) cuts off "refs/heads/", leaving main.txt or side.txt. Adding 100000
                // keeps the content at six digits, from 100000 to 109999, to match the fixed "data
                // 6".
                stream += "M 100644 inline " + branch.mid(11) + ".txt\ndata 6\n" + QByteArray::number(100000 + i) + "\n\n";
            }
        }
        // Without a "from", the first parent is the current tip of main, and side becomes the
        // second. No files are listed, so the merge keeps the tree of main.
        stream += commitHeader("refs/heads/main", time, "merge") + "merge refs/heads/side\n\n";
        return stream;
    });
    return path;
}

krel::RevisionDetailsController* detailsOf(krel::RepositoryController* controller)
{
    return controller->commitDetailsContainer()->findChild<krel::RevisionDetailsController*>();
}

void BM_ChangesTabFirstScreenOf10000Files(benchmark::State& state)
{
    const auto tab = openBenchTab(state, bigFolderRepository());
    if (!tab)
        return;
    krel::RepositoryController* controller = tab->repositoryController();
    krel::RevisionDetailsController* details = detailsOf(controller);
    details->resize(1000, 800);
    details->activateChangesTab();
    krel::RevisionChangesTabController* changes = details->changesTabController();
    waitUntil([&] { return details->fullRevisionDetails() && !details->loadFullRevisionDetailsJob(); });
    const Sha head = details->fullRevisionDetails()->revisionDetails()->sha();
    const GitModulePtr module = controller->document()->gitModule();
    QImage frame(details->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The same commit is shown in each iteration, so the old diff has to go first; otherwise
        // the wait below could be satisfied by the content of the previous pass.
        changes->fileDiffView()->setContent(std::nullopt);
        details->show(module, std::make_shared<RevisionDiffTarget::Revision>(head));
        // Checking the two loads is not enough: between the end of the details and the start of
        // the diff neither may be running. Requiring content closes that gap.
        waitUntil([&] {
            return !details->loadFullRevisionDetailsJob() && !changes->isLoadingDiff() &&
                   changes->fileDiffView()->content().has_value();
        });
        QPainter painter(&frame);
        details->render(&painter);
    }
    state.counters["files"] = double(details->fullRevisionDetails()->changedFiles().size());
}
BENCHMARK(BM_ChangesTabFirstScreenOf10000Files)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GitNameStatusAndFirstDiffOf10000Files(benchmark::State& state)
{
    const QString dir = bigFolderRepository();
    for (auto _ : state) {
        runBenchGit(dir, {QStringLiteral("show"), QStringLiteral("--name-status"), QStringLiteral("-M"),
                          QStringLiteral("--format=%H%n%aN%n%aE%n%at%n%cN%n%cE%n%ct%n%P%n%B"), QStringLiteral("HEAD")});
        // big/file0.txt sorts first among the changed paths, so this is the diff that belongs to
        // the top of the list.
        runBenchGit(dir, {QStringLiteral("diff"), QStringLiteral("HEAD^"), QStringLiteral("HEAD"), QStringLiteral("--"),
                          QStringLiteral("big/file0.txt")});
    }
}
BENCHMARK(BM_GitNameStatusAndFirstDiffOf10000Files)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FileTreeOpensAFolderOf10000Entries(benchmark::State& state)
{
    const auto tab = openBenchTab(state, bigFolderRepository());
    if (!tab)
        return;
    // On screen: a hidden tree view never lays out, so it never asks for the opened folder's entries.
    tab->resize(1200, 900);
    tab->show();
    krel::RevisionDetailsController* details = detailsOf(tab->repositoryController());
    details->activateFileTreeTab();
    krel::RevisionFileTreeTabController* tree = details->fileTreeTabController();
    // One row means the root has been read and shows just the folder "big". Starting earlier would
    // mix the root's loading into the first iteration.
    waitUntil([&] { return tree->sha() && tree->isIdle() && tree->model()->rowCount() == 1; });
    QImage frame(details->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        // A new tree: the folder has to be read again.
        details->showInFileTree(QString());
        waitUntil([&] { return tree->isIdle() && tree->model()->rowCount() == 1; });
        // Fetched anew in each pass, because a model index does not outlive a reload of the model
        // it came from.
        const QModelIndex folder = tree->model()->index(0, 0);
        state.ResumeTiming();
        tree->outlineView()->expand(folder);
        // Right after expand() the tree can still be idle, since the view asks for the entries
        // when it lays out. The row count makes the wait last until the whole folder has arrived.
        waitUntil([&] { return tree->isIdle() && tree->model()->rowCount(folder) == entryCount; });
        QPainter painter(&frame);
        details->render(&painter);
    }
}
BENCHMARK(BM_FileTreeOpensAFolderOf10000Entries)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GitLsTreeOf10000Entries(benchmark::State& state)
{
    const QString dir = bigFolderRepository();
    // HEAD:big names the folder's own tree, so git reads that one level and prints its 10,000
    // entries.
    for (auto _ : state)
        runBenchGit(dir, {QStringLiteral("ls-tree"), QStringLiteral("HEAD:big")});
}
BENCHMARK(BM_GitLsTreeOf10000Entries)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MergePopoverRowsOf10000CommitsPerSide(benchmark::State& state)
{
    const auto tab = openBenchTab(state, wideMergeRepository());
    if (!tab)
        return;
    krel::RepositoryController* controller = tab->repositoryController();
    // The checkout left HEAD on main, whose tip is the merge. Dereferencing needs the references
    // to be loaded by the time openBenchTab returns.
    const Sha merge = *controller->document()->repositoryData()->references->headSha();
    int64_t rows = 0;
    for (auto _ : state) {
        // A new popover for each pass, so that its rows are read again; building and destroying it
        // are part of the measured time.
        krel::RevisionGraphTooltipController popover(controller, merge);
        waitUntil([&] { return !popover.isLoading(); });
        // Made after loading, so that it has the size the popover ends up with. The painter is
        // declared after the image and so is destroyed before it, as Qt requires.
        QImage frame(popover.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame);
        popover.render(&painter);
        rows = popover.revisionsDataSource().rowCount();
        // An empty popover would give a fast but meaningless time, so the run ends with an error
        // that carries the text the popover shows.
        if (rows == 0) {
            state.SkipWithError(("no rows: " + popover.textField()->text()).toStdString().c_str());
            return;
        }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_MergePopoverRowsOf10000CommitsPerSide)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GitRevListOfTheMerge(benchmark::State& state)
{
    const QString dir = wideMergeRepository();
    // HEAD^1 is the last commit of main, and 10,000 steps back from it is the base. Excluding the
    // base leaves the merge and both sides: 1 + 10,000 + 10,000 = 20,001 commits.
    for (auto _ : state)
        runBenchGit(dir, {QStringLiteral("rev-list"), QStringLiteral("--topo-order"), QStringLiteral("HEAD"),
                          QStringLiteral("^HEAD^1~10000")});
}
BENCHMARK(BM_GitRevListOfTheMerge)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
