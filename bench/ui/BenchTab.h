#pragma once

#include "ui/BenchApplication.h"
#include "CommitView/CommitController.h"
#include "CommitView/CommitViewFactory.h"
#include "Git/Commands/Repository/Repository.h"
#include "RepositoryTab/RefreshRepositoryCommand.h"
#include "RepositoryTab/RepositoryController.h"
#include "Window/KrelWindowController.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

// The commit view, as the application's tabs have it.
inline krel::TabViews benchTabViews()
{
    krel::TabViews views;
    views.commitView = krel::makeCommitView;
    return views;
}

// A window showing the repository at `path` in its tab, with `views` (the commit view, as the
// application's tabs have it, unless told otherwise), once the first load has ended; null when the
// path holds no repository.
inline std::unique_ptr<krel::KrelWindowController> openLoadedTab(const QString& path,
                                                                 krel::TabViews views = benchTabViews())
{
    benchApplication();
    const auto module = krel::git::repository::open(path);
    if (!module.ok())
        return nullptr;
    krel::InterfaceServices services;
    services.tabViews = std::move(views);
    auto tab = std::make_unique<krel::KrelWindowController>(std::move(services));
    tab->windowDidLoad();
    tab->showRepository(module.value(), true);
    krel::RepositoryController* controller = tab->repositoryController();
    while (!controller->document()->repositoryData() || controller->document()->refreshRepositoryCommand()->activeRefreshJob())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return tab;
}

// The same for a benchmark, skipped when the path holds no repository.
inline std::unique_ptr<krel::KrelWindowController> openBenchTab(benchmark::State& state, const QString& path,
                                                              krel::TabViews views = benchTabViews())
{
    auto tab = openLoadedTab(path, std::move(views));
    if (!tab)
        state.SkipWithError("not a repository");
    return tab;
}

// The tab's commit view, shown, once the refresh it asks for has ended.
inline krel::CommitController* shownCommitView(krel::KrelWindowController& tab)
{
    krel::RepositoryController* controller = tab.repositoryController();
    controller->showCommitView(false);
    krel::CommitController* view = nullptr;
    while (!(view = qobject_cast<krel::CommitController*>(controller->commitView()))
           || controller->document()->refreshRepositoryCommand()->activeRefreshJob())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return view;
}
