// Deleting one tag from its sheet on a repository with very many references ($BENCH_REFS_REPO,
// see bench/compare/delete-tag): from the click on Delete, through the question of what the
// step loses, git's deletion and the tab's refresh, until the tab shows the repository again.
// `git tag -d` of the same kind of tag is timed beside it. Each run deletes another tag; all are
// put back afterwards.

#include "Commands/CommandSupport.h"
#include "Commands/Tag/RemoveTag.h"
#include "Commands/Tag/RemoveTagController.h"
#include "ui/BenchGit.h"
#include "ui/BenchRepository.h"
#include "ui/BenchTab.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>

#include <unistd.h>

using namespace krel;

namespace {

// Resident memory of this process.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// The tags the runs delete, one each, with the objects they name, for putting them back.
struct TagsToDelete {
    QString path;
    QStringList names;
    QByteArray restore;
    int next = 0;

    explicit TagsToDelete(const QString& repository) : path(repository)
    {
        QProcess git;
        git.setWorkingDirectory(path);
        git.start(QStringLiteral("git"), {"for-each-ref", "--count=2000", "--format=%(refname:short) %(objectname)", "refs/tags"});
        git.waitForFinished(-1);
        const QByteArray listed = git.readAllStandardOutput();
        for (const QByteArray& line : listed.split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() != 2)
                continue;
            names << QString::fromUtf8(fields[0]);
            restore += "update refs/tags/" + fields[0] + ' ' + fields[1] + '\n';
        }
    }
    QString take() { return names.value(next++ % names.size()); }
    ~TagsToDelete() { runBenchGit(path, {"update-ref", "--stdin"}, restore); }
};

void BM_GitTagDeleteManyReferences(benchmark::State& state)
{
    const GitModulePtr module = benchRepository(state, "BENCH_REFS_REPO");
    if (!module)
        return;
    TagsToDelete tags(module->workTree());
    for (auto _ : state)
        runBenchGit(tags.path, {"tag", "-d", tags.take()});
}
BENCHMARK(BM_GitTagDeleteManyReferences)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DeleteTagFromSheetManyReferences(benchmark::State& state)
{
    if (!benchRepository(state, "BENCH_REFS_REPO"))
        return;
    const QString path = QString::fromLocal8Bit(qgetenv("BENCH_REFS_REPO"));
    auto tab = openBenchTab(state, path);
    if (!tab)
        return;
    TagsToDelete tags(path);
    RepositoryController* controller = tab->repositoryController();
    const auto refreshing = [controller] { return controller->document()->refreshRepositoryCommand()->activeRefreshJob(); };
    const double before = residentMegabytes();
    double highest = before;
    double step = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString name = tags.take();
        TagPtr tag;
        for (const TagPtr& candidate : controller->document()->repositoryData()->references->tags())
            if (candidate->name() == name)
                tag = candidate;
        if (!tag) {
            state.SkipWithError("tag not found");
            return;
        }
        RemoveTag::execute(CommandSupport::hostOf(controller), {tag});
        RemoveTagController* sheet = nullptr;
        waitUntil([&] { return (sheet = tab->findChild<RemoveTagController*>()) && sheet->isVisible(); });
        QPointer<RemoveTagController> shown(sheet);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        sheet->submitButton->click();
        waitUntil([&] { return !shown || !shown->isVisible(); });
        step += double(clock.elapsed());
        waitUntil([&] { return !refreshing(); });
        total += double(clock.elapsed());
        highest = std::max(highest, residentMegabytes());
    }
    // Until the sheet ends: the question and git's deletion; the rest is the refresh.
    state.counters["sheet_ms"] = step / double(state.iterations());
    state.counters["refresh_ms"] = (total - step) / double(state.iterations());
    state.counters["references"] = double(controller->document()->repositoryData()->references->tags().size());
    state.counters["resident_growth_MB"] = residentMegabytes() - before;
    state.counters["resident_peak_growth_MB"] = highest - before;
}
BENCHMARK(BM_DeleteTagFromSheetManyReferences)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
