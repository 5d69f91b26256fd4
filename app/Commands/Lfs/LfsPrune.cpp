#include "Commands/Lfs/LfsPrune.h"

#include "Commands/Lfs/LfsJobs.h"
#include "Git/Commands/ModuleRun.h"

namespace krel {

void LfsPrune::execute(RepositoryController* controller) const
{
    LfsJobs::schedule(controller, QStringLiteral("LFS Prune"),
                      [](const GitModulePtr& module, const std::shared_ptr<JobMonitor>& monitor) { return prune(*module, monitor); });
}

GitResult<std::monostate> LfsPrune::prune(const GitModule& gitModule, const std::shared_ptr<JobMonitor>& monitor)
{
    monitor->update(0, QStringLiteral("pruning LFS files…"), JobMonitorState::inProgress);
    const auto response = runInModule(gitModule, {QStringLiteral("lfs"), QStringLiteral("prune"), QStringLiteral("--verbose")},
                                      {.monitor = monitor});
    if (!response.ok()) {
        monitor->fail(QStringLiteral("LFS prune failed"));
        return response.error();
    }
    return std::monostate();
}

} // namespace krel
