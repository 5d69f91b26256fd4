// Searching source folders for repositories: a generated tree of about 200,000 folders holding
// 2,000 repositories, walked to the default depth. `find SRC -name .git -prune` walks the same
// tree in the same run for scale.

#include "Git/RepositoryList/RepositoryList.h"
#include "Git/RepositoryList/RepositoryScan.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

using namespace krel;

namespace {

// Creates one level only, so callers must make the parent first. The result is ignored, and the
// mode is still narrowed by the process's umask.
void makeFolder(const QByteArray& path)
{
    ::mkdir(path.constData(), 0755);
}

// 20 × 20 × 20 folders, each holding 25 more: 200,420 folders. Every fourth folder of the last
// level is a repository (a minimal ".git" with a working folder of two subfolders).
const QString& scanTree()
{
    // Static, so the tree is built once, on the first call, and both benchmarks walk the same one.
    // It must be declared before the path below, whose initializer uses it; the folder is removed
    // when the program ends.
    static QTemporaryDir dir;
    static const QString source = [] {
        const QByteArray root = QFile::encodeName(dir.filePath(QStringLiteral("src")));
        makeFolder(root);
        int repositories = 0;
        for (int a = 0; a < 20; ++a) {
            const QByteArray pa = root + "/a" + QByteArray::number(a);
            makeFolder(pa);
            for (int b = 0; b < 20; ++b) {
                const QByteArray pb = pa + "/b" + QByteArray::number(b);
                makeFolder(pb);
                for (int c = 0; c < 20; ++c) {
                    const QByteArray pc = pb + "/c" + QByteArray::number(c);
                    makeFolder(pc);
                    for (int d = 0; d < 25; ++d) {
                        const QByteArray pd = pc + "/d" + QByteArray::number(d);
                        makeFolder(pd);
                        // Numbers the 8,000 "c" folders from 0 and puts a repository in the "d0"
                        // of every fourth: a=0, b=1, c=4 gives 24, so src/a0/b1/c4/d0 is one.
                        // 8,000 / 4 is exactly the 2,000 allowed, which spreads them over the
                        // whole tree.
                        if (repositories < 2000 && (a * 400 + b * 20 + c) % 4 == 0 && d == 0) {
                            ++repositories;
                            makeFolder(pd + "/.git");
                            makeFolder(pd + "/.git/refs");
                            makeFolder(pd + "/.git/objects");
                            QFile head(QFile::decodeName(pd + "/.git/HEAD"));
                            head.open(QIODevice::WriteOnly);
                            head.write("ref: refs/heads/main\n");
                            makeFolder(pd + "/src");
                            makeFolder(pd + "/src/lib");
                        }
                    }
                }
            }
        }
        return QFile::decodeName(root);
    }();
    return source;
}

// Wall time of one run, including starting the process. The wait has no time limit, since a large
// tree on a cold disk may outlast the default 30 seconds.
double findMilliseconds(const QString& source)
{
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    find.start(QStringLiteral("find"), {source, QStringLiteral("-name"), QStringLiteral(".git"), QStringLiteral("-prune")});
    find.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_ScanTwoHundredThousandFolders(benchmark::State& state)
{
    // Fetched before the loop, so generating the tree is not timed.
    const QString& source = scanTree();
    qsizetype found = 0;
    for (auto _ : state)
        found = RepositoryScan::findRepositories(source, {}, RepositoryList::defaultScanDepth).size();
    state.counters["repositories"] = double(found);
    // Runs after the timed loop has ended, so it adds nothing to the benchmark's own time.
    state.counters["find_prune_ms"] = findMilliseconds(source);
}
BENCHMARK(BM_ScanTwoHundredThousandFolders)->Unit(benchmark::kMillisecond)->Iterations(5);

// From the start of a rescan to the first repositories in the list, on the GUI thread.
void BM_FirstRepositoriesInTheList(benchmark::State& state)
{
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does;
    // locals of this call would not.
    static int argc = 1;
    static char name[] = "krel_git_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    const QString& source = scanTree();
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.ini")));
    double firstMs = 0;
    double allMs = 0;
    for (auto _ : state) {
        // A fresh list for each pass: one that still held the last pass's repositories would end
        // the first wait at once.
        RepositoryList list(std::nullopt, std::nullopt, defaults);
        list.setSourceDirs({source});
        bool done = false;
        // Started after the list is set up, so first_ms and all_ms leave out construction, which
        // the benchmark's own time includes.
        QElapsedTimer timer;
        timer.start();
        RepositoryScan::rescan(list, false, &list, [&] { done = true; });
        // Polls while keeping the event loop turning. There is no time limit, so the tree must
        // yield at least one repository.
        while (list.repositories().isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        firstMs = double(timer.nsecsElapsed()) / 1e6;
        // Must finish before the pass ends, because the callback writes to the local "done" and
        // the scan works on the local list.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // The timer was not restarted, so this includes the time to the first repositories. Both
        // counters report the last pass.
        allMs = double(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["first_ms"] = firstMs;
    state.counters["all_ms"] = allMs;
}
BENCHMARK(BM_FirstRepositoriesInTheList)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
