#include "Git/Commands/Submodules/Submodules.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Remotes/RemoteRun.h"
#include "Git/Repository/GitModule.h"

using namespace krel;

namespace krel::git::submodules {

krel::GitResult<std::monostate> add(const GitModule& gitModule, const QString& url, const QString& folder,
                                    const std::shared_ptr<krel::JobMonitor>& monitor)
{
    krel::ProcessOutputHandler handler(monitor);
    const auto added = remoterun::run(gitModule.path(),
                                      {QStringLiteral("submodule"), QStringLiteral("add"), QStringLiteral("--force"),
                                       QStringLiteral("--progress"), QStringLiteral("--"), url, folder},
                                      {}, handler);
    if (added.ok())
        return std::monostate();
    if (remoterun::isExitFailure(added.error()))
        return remoterun::connectionErrorOr(handler.stderrText(), added.error());
    return added.error();
}

krel::GitResult<std::monostate> updateRecursively(const GitModule& gitModule, const QString& folder,
                                                  const std::shared_ptr<krel::JobMonitor>& monitor)
{
    return runOperationInModule(gitModule,
                                {QStringLiteral("submodule"), QStringLiteral("update"), QStringLiteral("--init"),
                                 QStringLiteral("--recursive"), QStringLiteral("--"), folder},
                                {.monitor = monitor});
}

} // namespace krel::git::submodules
