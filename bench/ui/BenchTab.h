#pragma once

#include "ui/BenchApplication.h"
#include "CommitView/CommitController.h"
#include "CommitView/CommitViewInstaller.h"
#include "Git/Commands/Repository/Repository.h"
#include "RepositoryTab/RefreshRepositoryCommand.h"
#include "RepositoryTab/RepositoryController.h"
#include "Window/KrelWindowController.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

// A window showing the repository at `path` in its tab once the first load has ended; null when
// the path holds no repository.
inline std::unique_ptr<krel::KrelWindowController> openLoadedTab(const QString& path)
{
    benchApplication();
    const auto module = krel::git::repository::open(path);
    if (!module.ok())
        return nullptr;
    auto tab = std::make_unique<krel::KrelWindowController>();
    tab->windowDidLoad();
    tab->showRepository(module.value(), true);
    krel::RepositoryController* controller = tab->repositoryController();
    while (!controller->document()->repositoryData() || controller->document()->refreshRepositoryCommand()->activeRefreshJob())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return tab;
}

// The same for a benchmark, skipped when the path holds no repository.
inline std::unique_ptr<krel::KrelWindowController> openBenchTab(benchmark::State& state, const QString& path)
{
    auto tab = openLoadedTab(path);
    if (!tab)
        state.SkipWithError("not a repository");
    return tab;
}

// The tab's commit view, shown, once the refresh it asks for has ended.
inline krel::CommitController* shownCommitView(krel::KrelWindowController& tab)
{
    // The application installs the commit view at start; the benchmark program does it here.
    krel::installCommitView();
    krel::RepositoryController* controller = tab.repositoryController();
    controller->showCommitView(false);
    krel::CommitController* view = nullptr;
    while (!(view = qobject_cast<krel::CommitController*>(controller->commitView()))
           || controller->document()->refreshRepositoryCommand()->activeRefreshJob())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return view;
}
