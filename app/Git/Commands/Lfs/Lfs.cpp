#include "Git/Commands/Lfs/Lfs.h"

#include "Git/Commands/ModuleRun.h"

using namespace krel;

namespace krel::git::lfs {

krel::GitResult<std::monostate> installLocally(const GitModule& gitModule,
                                               const std::shared_ptr<krel::JobMonitor>& monitor)
{
    return runOperationInModule(gitModule, {QStringLiteral("lfs"), QStringLiteral("install"), QStringLiteral("--local")},
                                {.monitor = monitor});
}

krel::GitResult<std::monostate> prune(const GitModule& gitModule, const std::shared_ptr<krel::JobMonitor>& monitor)
{
    monitor->update(0, QStringLiteral("pruning LFS files…"), krel::JobMonitorState::inProgress);
    const auto response = runInModule(gitModule, {QStringLiteral("lfs"), QStringLiteral("prune"), QStringLiteral("--verbose")},
                                      {.monitor = monitor});
    if (!response.ok()) {
        monitor->fail(QStringLiteral("LFS prune failed"));
        return response.error();
    }
    return std::monostate();
}

} // namespace krel::git::lfs
