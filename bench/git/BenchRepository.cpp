#include "BenchRepository.h"

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"

#include <cstdlib>

std::shared_ptr<GitModule> benchModule(benchmark::State& state)
{
    const char* path = std::getenv("BENCH_REPO");
    if (!path) {
        state.SkipWithError("BENCH_REPO is not set");
        return nullptr;
    }
    auto module = OpenRepositoryGitCommand::execute(QString::fromLocal8Bit(path));
    if (!module.ok()) {
        state.SkipWithError(module.error().description().toStdString().c_str());
        return nullptr;
    }
    return module.value();
}
