/*
 * Runs `git remote remove` for one remote, after refusing a name that git would read as an option;
 * a failed run is passed through GitFailure::classify before it reaches the caller.
 */
#include "Git/Commands/Remotes/RemoveRemote.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Remotes/RemoteRun.h"
#include "Runs/Output/GitFailure.h"

using namespace krel;

krel::GitResult<std::monostate> removeRemote(const GitModule& gitModule, const Remote& remote)
{
    if (auto refused = remoterun::refuseOptionLike({remote.name()}))
        return *refused;
    const auto response = runInModule(gitModule, {QStringLiteral("remote"), QStringLiteral("remove"), remote.name()});
    if (!response.ok())
        return krel::GitFailure::classify(response.error());
    return std::monostate{};
}
