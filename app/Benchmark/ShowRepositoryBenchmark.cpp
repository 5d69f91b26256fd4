#include "Benchmark/ShowRepositoryBenchmark.h"

#include "Benchmark/BenchmarkController.h"
#include "Window/KrelWindowController.h"
#include "Window/WindowActions.h"

namespace krel {

void ShowRepositoryBenchmark::execute(RepositoryController* repositoryController)
{
    BenchmarkController::show(repositoryController);
}

void ShowRepositoryBenchmark::install()
{
    WindowActions::setHandler(QStringLiteral("showBenchmarkSheet"), [](KrelWindowController* window) {
        RepositoryController* repository = window ? window->repositoryController() : nullptr;
        if (repository && repository->document()->gitModule())
            execute(repository);
    });
}

} // namespace krel
