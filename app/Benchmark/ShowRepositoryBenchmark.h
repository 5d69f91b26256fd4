#pragma once

namespace krel {

class RepositoryController;
struct InterfaceServices;

// Opens the benchmark sheet on a repository's window.
class ShowRepositoryBenchmark {
public:
    static void execute(RepositoryController* repositoryController);
    // Makes the window action "showBenchmarkSheet" open the sheet on the selected tab.
    static void addTo(InterfaceServices& services);
};

} // namespace krel
