/*
 * Registers a window action that opens the benchmark sheet, testing at the time of the call
 * whether there is a repository to measure.
 */
#include "Benchmark/ShowRepositoryBenchmark.h"

#include "Benchmark/BenchmarkController.h"
#include "Window/KrelWindowController.h"
#include "Window/InterfaceServices.h"

namespace krel {

void ShowRepositoryBenchmark::execute(RepositoryController* repositoryController)
{
    BenchmarkController::show(repositoryController);
}

void ShowRepositoryBenchmark::addTo(InterfaceServices& services)
{
    services.windowActions.insert(QStringLiteral("showBenchmarkSheet"), [](KrelWindowController* window) {
        // A missing window or repository, or one without a git module, makes the action do
        // nothing.
        RepositoryController* repository = window ? window->repositoryController() : nullptr;
        if (repository && repository->document()->gitModule())
            execute(repository);
    });
}

} // namespace krel
