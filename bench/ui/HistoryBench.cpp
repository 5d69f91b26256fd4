// The blame window on a 10,000-line file with 2,000 commits and on a file with a history as deep
// as diff.c's in git's own repository, from the command to its first rows and to all rows, beside
// git blame --porcelain of the same revision; the history window of a
// file of $BENCH_REPO ($BENCH_FILE, else src/dir0/file0.txt) and of a folder of the deep
// history, beside the git log run they wrap; and the timeline painting 100,000 revisions.

#include "git/BlameHistory.h"
#include "Commands/CommandSupport.h"
#include "ui/BenchGit.h"
#include "ui/BenchRepository.h"
#include "ui/BenchTab.h"
#include "ui/DeepFileHistory.h"
#include "ui/PaintWatch.h"

#include "Commands/History/Blame.h"
#include "Commands/History/FileHistory.h"
#include "History/Blame/BlameTableModel.h"
#include "History/Blame/BlameTableView.h"
#include "History/Blame/BlameWindow.h"
#include "History/Common/RevisionTimelineView.h"
#include "History/HistoryListModel.h"
#include "History/HistoryWindow.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

QString blameRepository()
{
    static const QString path = [] {
        const QString dir = QDir::tempPath() + QStringLiteral("/krel-bench-blame-2000");
        if (QDir(dir + QStringLiteral("/.git")).exists())
            return dir;
        QDir().mkpath(dir);
        runBenchGit(dir, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
        runBenchGit(dir, {QStringLiteral("fast-import"), QStringLiteral("--quiet")}, blameBench::history());
        runBenchGit(dir, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
        return dir;
    }();
    return path;
}

ChangedFile fileAt(const QString& path)
{
    return ChangedFile(std::nullopt, path, ChangedFile::Status::modified, ChangedFile::Status::none, false);
}

bool anyKnownRow(const krel::BlameWindow& window)
{
    for (const krel::BlameItem& item : window.table()->blameModel().items())
        if (item.state == krel::BlameItem::State::known)
            return true;
    return false;
}

// From the command to the first rows git has named, and to all rows.
void blameWindowRows(benchmark::State& state, const QString& repository, const QString& file)
{
    const auto tab = openBenchTab(state, repository);
    if (!tab)
        return;
    double firstRows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        krel::Blame::execute(krel::CommandSupport::hostOf(tab->repositoryController()), fileAt(file));
        auto* window = tab->findChild<krel::BlameWindow*>();
        waitUntil([&] { return anyKnownRow(*window); });
        firstRows += double(timer.elapsed());
        waitUntil([&] { return window->revisionsPopUp()->isEnabled() && !window->isBusy(); });
        state.SetIterationTime(double(timer.elapsed()) / 1000.0);
        state.counters["rows"] = double(window->table()->blameModel().items().size());
        delete window;
    }
    state.counters["first_rows_ms"] = firstRows / double(state.iterations());
}

// What the window blames: the parent of the newest revision that changed the file.
void blameGitPorcelain(benchmark::State& state, const QString& repository, const QString& file)
{
    QProcess log;
    log.setWorkingDirectory(repository);
    log.start(QStringLiteral("git"), {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%H"),
                                      QStringLiteral("--"), file});
    log.waitForFinished(-1);
    const QString newest = QString::fromUtf8(log.readAllStandardOutput()).trimmed();
    for (auto _ : state)
        runBenchGit(repository, {QStringLiteral("blame"), QStringLiteral("--porcelain"), newest + u'~',
                                 QStringLiteral("--"), file});
}

void BM_BlameWindowRows(benchmark::State& state)
{
    blameWindowRows(state, blameRepository(), blameBench::blamedFile);
}
BENCHMARK(BM_BlameWindowRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

void BM_BlameGitPorcelain(benchmark::State& state)
{
    blameGitPorcelain(state, blameRepository(), blameBench::blamedFile);
}
BENCHMARK(BM_BlameGitPorcelain)->Unit(benchmark::kMillisecond)->Iterations(2);

// The repository whose history is as long and deep as git's own around diff.c; empty, and the
// benchmark skipped, when it could not be made.
QString deepRepository(benchmark::State& state)
{
    const QString repository = deepHistory::repository();
    if (repository.isEmpty())
        state.SkipWithError("no repository");
    return repository;
}

void BM_BlameWindowOfADeepFile(benchmark::State& state)
{
    if (const QString repository = deepRepository(state); !repository.isEmpty())
        blameWindowRows(state, repository, deepHistory::file);
}
BENCHMARK(BM_BlameWindowOfADeepFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_BlameGitOfADeepFile(benchmark::State& state)
{
    if (const QString repository = deepRepository(state); !repository.isEmpty())
        blameGitPorcelain(state, repository, deepHistory::file);
}
BENCHMARK(BM_BlameGitOfADeepFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the command to the window painted with its progress, to the first rows and to the whole list.
void historyWindowRows(benchmark::State& state, const QString& repository, const krel::FileHistoryMode& mode)
{
    const auto tab = openBenchTab(state, repository);
    if (!tab)
        return;
    double shown = 0, firstRows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        krel::FileHistory::execute(krel::CommandSupport::hostOf(tab->repositoryController()), {mode});
        auto* window = tab->findChild<krel::HistoryWindow*>();
        window->show();
        PaintWatch watch(window);
        waitUntil([&] { return watch.painted; });
        shown += double(timer.elapsed());
        waitUntil([&] { return window->model().rowCount() > 0 || window->isLoaded(); });
        firstRows += double(timer.elapsed());
        waitUntil([&] { return window->isLoaded(); });
        state.SetIterationTime(double(timer.elapsed()) / 1000.0);
        state.counters["revisions"] = double(window->model().items().size());
        delete window;
    }
    state.counters["shown_ms"] = shown / double(state.iterations());
    state.counters["first_rows_ms"] = firstRows / double(state.iterations());
}

// The git run the window wraps.
void historyGitLog(benchmark::State& state, const QString& repository, const QString& path)
{
    for (auto _ : state)
        runBenchGit(repository, {QStringLiteral("-c"), QStringLiteral("core.quotepath=false"), QStringLiteral("log"),
                                 QStringLiteral("--no-show-signature"), QStringLiteral("--name-status"),
                                 QStringLiteral("-z"), QStringLiteral("--follow"),
                                 QStringLiteral("--pretty=format:%H%n%aN%n%aE%n%at%n%s"), QStringLiteral("--"), path});
}

void BM_HistoryWindowOfAFile(benchmark::State& state)
{
    if (const GitModulePtr module = benchRepository(state))
        historyWindowRows(state, module->path(), {krel::FileHistoryMode::File{benchFile()}});
}
BENCHMARK(BM_HistoryWindowOfAFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_HistoryGitLogFollow(benchmark::State& state)
{
    if (const GitModulePtr module = benchRepository(state))
        historyGitLog(state, module->path(), benchFile());
}
BENCHMARK(BM_HistoryGitLogFollow)->Unit(benchmark::kMillisecond)->Iterations(3);

// The folder of the deep history's other files: one row for nearly every one of its commits.
const QString deepFolder = QStringLiteral("other");

void BM_HistoryWindowOfAFolder(benchmark::State& state)
{
    if (const QString repository = deepRepository(state); !repository.isEmpty())
        historyWindowRows(state, repository, {krel::FileHistoryMode::Directory{deepFolder}});
}
BENCHMARK(BM_HistoryWindowOfAFolder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_HistoryGitLogOfAFolder(benchmark::State& state)
{
    if (const QString repository = deepRepository(state); !repository.isEmpty())
        historyGitLog(state, repository, deepFolder);
}
BENCHMARK(BM_HistoryGitLogOfAFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TimelinePaint100000(benchmark::State& state)
{
    benchApplication();
    std::vector<RevisionWithFiles> revisions;
    const QDateTime newest = QDateTime::fromSecsSinceEpoch(1700000000);
    for (int i = 0; i < 100000; ++i) {
        RevisionHeader header;
        // Eight years, newest first.
        header.authorDate = newest.addSecs(-qint64(i) * 2520);
        revisions.emplace_back(std::make_shared<const Revision>(Sha{uint32_t(i), 1, 2, 3, 4}, header),
                               std::vector<ChangedFile>());
    }
    krel::RevisionTimelineView view;
    view.setRevisions(std::move(revisions));
    view.activeRevisionSha = Sha{500, 1, 2, 3, 4};
    view.resize(600, krel::RevisionTimelineView::stripHeight);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        view.render(&image);
}
BENCHMARK(BM_TimelinePaint100000)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
