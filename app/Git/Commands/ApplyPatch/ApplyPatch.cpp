#include "Git/Commands/ApplyPatch/ApplyPatch.h"

#include "Git/Commands/ModuleRun.h"

namespace git::patches {

krel::GitResult<std::monostate> applyFile(const GitModule& gitModule, const QString& absolutePath,
                                          const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // An absolute path can never be read as an option.
    return runOperationInModule(gitModule, {QStringLiteral("apply"), QStringLiteral("--3way"), absolutePath},
                                {.monitor = monitor});
}

} // namespace git::patches
