/*
 * Stores the switch as an explicit `true` or `false`, so turning fetching back on writes `false`
 * and does not remove the variable.
 */
#include "Git/Commands/Remotes/DisableAutomaticFetchGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Runs/Output/GitFailure.h"
#include "platform/Log.h"

using namespace krel;

krel::GitResult<std::monostate> DisableAutomaticFetchGitCommand::execute(const GitModule& gitModule,
                                                                         const Remote& remote, bool disable) const
{
    logInfo((disable ? "Disable" : "Enable") + QStringLiteral(" automatic fetch for '") + remote.name() + "'");
    // For a remote `origin` the variable is `remote.origin.disableimplicitfetch`. With no scope
    // option, git config writes to the repository's own configuration.
    const auto response =
        runInModule(gitModule, {QStringLiteral("config"), "remote." + remote.name() + '.' + configKey,
                                disable ? QStringLiteral("true") : QStringLiteral("false")});
    if (!response.ok())
        return krel::GitFailure::classify(response.error());
    return std::monostate{};
}
