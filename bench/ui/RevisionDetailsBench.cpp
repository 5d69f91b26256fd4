// The revision details pane: from selecting a commit that changes 10,000 files to its first
// painted screen, beside git reading the same commit's name-status; Expand All on a commit of
// 1,000 files until every diff shows, with the longest time the window went without a turn; and
// the headers of 10,000 commits of $BENCH_REPO read in one call, beside git printing the same
// fields.

#include "ui/BenchGit.h"
#include "ui/BenchRepository.h"
#include "RepositoryTab/RefreshRepositoryCommand.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "Git/Commands/Log/LoadRevisionHeaders.h"
#include "Jobs/JobQueue.h"
#include "ui/BenchTab.h"
#include "ui/GuiStallMeter.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

// Two commits, each changing the same `fileCount` files; made once and kept in /tmp.
QString manyFileRepository(int fileCount)
{
    // The size is part of the name, so the two sizes in use never share a repository: 10,000 files
    // live in krel-bench-details-10k, 1,000 files in krel-bench-details-1000. A repository found
    // there is returned as it is, so after a change to the stream below the old directory has to
    // be deleted by hand.
    const QString dir = QDir::tempPath() + (fileCount == 10000 ? QStringLiteral("/krel-bench-details-10k")
                                                                : QStringLiteral("/krel-bench-details-%1").arg(fileCount));
    if (QDir(dir + QStringLiteral("/.git")).exists())
        return dir;
    QDir().mkpath(dir);
    runBenchGit(dir, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    QByteArray stream;
    // Neither commit names a parent. fast-import then continues from the branch's current tip,
    // which makes commit 1 the root, adding the files, and commit 2 its child, modifying them.
    for (int commit = 1; commit <= 2; ++commit) {
        // The 7 is the byte length of "commit1" or "commit2". fast-import reads exactly that many
        // bytes as the message, so a longer message needs another number here.
        stream += "commit refs/heads/main\ncommitter Bench <bench@example.com> " +
                  QByteArray::number(1700000000 + commit) + " +0000\ndata 7\ncommit" + QByteArray::number(commit) + "\n";
        for (int file = 0; file < fileCount; ++file) {
            // The text has to differ between the commits, or the second one would change nothing.
            const QByteArray content = "version " + QByteArray::number(commit) + "\n";
            // Dividing by 100 puts a hundred files in each directory: file 250 becomes
            // dir2/file250.txt, and 10,000 files fill dir0 to dir99.
            stream += "M 100644 inline dir" + QByteArray::number(file / 100) + "/file" + QByteArray::number(file) +
                      ".txt\ndata " + QByteArray::number(content.size()) + "\n" + content;
        }
        stream += "\n";
    }
    runBenchGit(dir, {QStringLiteral("fast-import"), QStringLiteral("--quiet")}, stream);
    // fast-import writes objects and refs but neither index nor working tree. Without this
    // checkout git would report every file as deleted, and the tab would open on a large set of
    // local changes.
    runBenchGit(dir, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
    return dir;
}

QString tenThousandFileRepository()
{
    // Built on the first call and kept for the process. Both callers ask for it before their timed
    // loop, so making the repository is not measured, whichever of them runs first.
    static const QString path = manyFileRepository(10000);
    return path;
}

void BM_SelectCommitOf10000FilesToFirstScreen(benchmark::State& state)
{
    benchApplication();
    const QString dir = tenThousandFileRepository();
    const auto tab = openBenchTab(state, dir);
    if (!tab)
        return;
    krel::RepositoryController* controller = tab->repositoryController();
    auto* details = controller->commitDetailsContainer()->findChild<krel::RevisionDetailsController*>();
    details->resize(1000, 800);
    auto loaded = [&] { return details->fullRevisionDetails() && !details->loadFullRevisionDetailsJob(); };
    // The refresh that follows opening has to be over as well, so that its work does not run into
    // the first timed selections.
    waitUntil([&] { return !controller->document()->refreshRepositoryCommand()->activeRefreshJob() && loaded(); });
    // The commit shown once the tab has settled serves as the head. Taking its first parent needs
    // a commit that has one, as the second commit of the generated history does.
    const Sha head = details->fullRevisionDetails()->revisionDetails()->sha();
    const Sha parent = details->fullRevisionDetails()->revisionDetails()->parents().at(0);
    QImage frame(details->size(), QImage::Format_ARGB32_Premultiplied);
    bool atHead = true;
    for (auto _ : state) {
        // The head is already on show, so the first pass flips to the parent and each later pass
        // flips back or forth. Selecting the same commit twice running would leave nothing to
        // load.
        atHead = !atHead;
        const Sha sha = atHead ? head : parent;
        controller->selectRevision(sha);
        // The id is compared too, because details of the previously selected commit also count as
        // loaded and would end the wait at once.
        waitUntil([&] { return loaded() && details->fullRevisionDetails()->revisionDetails()->sha() == sha; });
        // Rendering into an image puts the painting inside the measured time without waiting for
        // the window system.
        QPainter painter(&frame);
        details->render(&painter);
    }
    state.counters["files"] = double(details->fullRevisionDetails()->changedFiles().size());
}
BENCHMARK(BM_SelectCommitOf10000FilesToFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ExpandAllOf1000Files(benchmark::State& state)
{
    benchApplication();
    const auto tab = openBenchTab(state, manyFileRepository(1000));
    if (!tab)
        return;
    krel::RepositoryController* controller = tab->repositoryController();
    auto* details = controller->commitDetailsContainer()->findChild<krel::RevisionDetailsController*>();
    details->resize(1000, 800);
    waitUntil([&] {
        return !controller->document()->refreshRepositoryCommand()->activeRefreshJob() &&
               details->fullRevisionDetails() && !details->loadFullRevisionDetailsJob();
    });
    // The button is found by its label. If the label changes, the benchmark stops with an error
    // instead of timing nothing.
    QPushButton* button = nullptr;
    for (QPushButton* candidate : details->findChildren<QPushButton*>())
        if (candidate->text() == QStringLiteral("Expand All"))
            button = candidate;
    if (!button) {
        state.SkipWithError("no Expand All button");
        return;
    }
    const auto& queue = controller->document()->jobQueue();
    qint64 longest = 0;
    for (auto _ : state) {
        {
            // The inner block ends the meter before the files are collapsed again, so that untimed
            // work does not count as a stall. `longest` lives outside the loop and covers all the
            // iterations.
            GuiStallMeter meter(longest);
            button->click();
            waitUntil([&] { return queue->runningJobCount() == 0; });
            // The last answers are still on their way to the window.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
        state.PauseTiming();
        // The loop counts on this second click undoing the first: the next timed click has to find
        // the files collapsed again.
        button->click();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest_gui_stall_ms"] = double(longest);
}
BENCHMARK(BM_ExpandAllOf1000Files)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GitShowNameStatusOf10000Files(benchmark::State& state)
{
    const QString dir = tenThousandFileRepository();
    for (auto _ : state)
        runBenchGit(dir, {QStringLiteral("show"), QStringLiteral("--name-status"), QStringLiteral("-M"),
                          QStringLiteral("--format=%H%n%aN%n%aE%n%at%n%cN%n%cE%n%ct%n%P%n%B"), QStringLiteral("HEAD")});
}
BENCHMARK(BM_GitShowNameStatusOf10000Files)->Unit(benchmark::kMillisecond)->Iterations(10);

std::vector<Sha> benchCommits(const GitModule& module, int count)
{
    QProcess process;
    process.setWorkingDirectory(module.path());
    process.start(QStringLiteral("git"), {QStringLiteral("rev-list"), QStringLiteral("-n"), QString::number(count),
                                          QStringLiteral("--all")});
    // -1 turns off the default 30-second limit, which listing a large repository could exceed.
    process.waitForFinished(-1);
    std::vector<Sha> shas;
    // The output ends with a newline, so the split leaves an empty last piece; pieces that do not
    // parse as an id are dropped. If git fails the result is empty, and a repository with fewer
    // commits gives fewer than `count`.
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (auto sha = Sha::fromString(QByteArrayView(line)))
            shas.push_back(*sha);
    return shas;
}

void BM_LoadRevisions10000(benchmark::State& state)
{
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return;
    const std::vector<Sha> shas = benchCommits(*module, 10000);
    for (auto _ : state) {
        auto revisions = git::log::loadRevisions(shas, *module);
        // Keeps the compiler from dropping a result that nothing else reads.
        benchmark::DoNotOptimize(revisions);
    }
    // Reports the ids really found, since a small repository makes the benchmark's name promise
    // too much.
    state.counters["commits"] = double(shas.size());
}
BENCHMARK(BM_LoadRevisions10000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GitLogNoWalk10000(benchmark::State& state)
{
    const GitModulePtr module = benchRepository(state);
    if (!module)
        return;
    QByteArray input;
    for (const Sha& sha : benchCommits(*module, 10000))
        input += sha.hexString().toLatin1() + '\n';
    // With --no-walk git prints just the commits named on its input and does not follow their
    // parents; "unsorted" keeps them in the order given rather than sorting by commit time.
    for (auto _ : state)
        runBenchGit(module->path(), {QStringLiteral("log"), QStringLiteral("--no-walk=unsorted"), QStringLiteral("--stdin"),
                                     QStringLiteral("--format=%aN%x00%aE%x00%at%x00%s")},
                    input);
}
BENCHMARK(BM_GitLogNoWalk10000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
