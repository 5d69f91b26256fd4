// Rebuilding the repository manager's outline from a list of 2,000 repositories under two source
// folders and three levels of folders, as after every change to the list. The folder checks of the
// rows run as a job, not in the rebuild.

#include "Git/RepositoryList/RepositoryList.h"
#include "Jobs/JobQueue.h"
#include "RepositoryManager/RepositoryManagerSidebarController.h"
#include "platform/UserDefaults.h"
#include "ui/BenchApplication.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

class BenchManagerHost : public RepositoryManagerHost {
public:
    const std::shared_ptr<JobQueue>& jobQueue() const override { return queue_; }
    void openRepository(const QString&, OpenCompletion) override {}
    void showErrorSheet(const ResultError&) override {}
    QWidget* sheetParent() override { return nullptr; }

private:
    std::shared_ptr<JobQueue> queue_ = JobQueue::create();
};

void BM_SidebarRebuildTwoThousandRepositories(benchmark::State& state)
{
    benchApplication();
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.ini")));
    RepositoryList list(std::nullopt, std::nullopt, defaults);
    list.setSourceDirs({QStringLiteral("/home/me/src/"), QStringLiteral("/home/me/work/")});
    QStringList paths;
    for (int i = 0; i < 2000; ++i) {
        const QString root = i % 2 ? QStringLiteral("/home/me/src/") : QStringLiteral("/home/me/work/");
        paths.append(root + QStringLiteral("team%1/area%2/repo%3").arg(i % 13).arg(i % 7).arg(i));
    }
    list.addRepositories(paths, false);
    for (int i = 0; i < 5; ++i)
        list.markOpened(paths[i * 100]);
    BenchManagerHost host;
    RepositoryManagerSidebarController sidebar(list, host);
    sidebar.resize(300, 800);
    sidebar.show();
    sidebar.reloadData(false);
    for (auto _ : state)
        sidebar.reloadData(true);
}
BENCHMARK(BM_SidebarRebuildTwoThousandRepositories)->Unit(benchmark::kMillisecond);

} // namespace
