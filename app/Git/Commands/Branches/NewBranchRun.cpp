/*
 * Runs a git command that makes a branch, and tells from its error output whether git also
 * switched to it.
 */
#include "Git/Commands/Branches/NewBranchRun.h"

#include "Git/Commands/ModuleRun.h"
#include "Models/GitFailure.h"
#include "platform/StringHelper.h"

krel::GitResult<std::monostate> runNewBranchCommand(const GitModule& gitModule, const QStringList& arguments,
                                                    const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const auto response = runInModuleInEnglish(gitModule, arguments, std::nullopt, {.monitor = monitor});
    if (!response.ok())
        return krel::GitFailure::classify(response.error());
    // Git writes this notice to stderr, and translates it; matching its words is why the run is in
    // English.
    if (const auto branch = krel::StringHelper::switchedToNewBranch(response.value().stderrText))
        monitor->succeed("Switched to branch '" + *branch + "'");
    return std::monostate();
}
