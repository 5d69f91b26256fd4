/*
 * Runs one `git config --remove-section` for each of three gitflow sections and reports success
 * whichever of them existed.
 */
#include "Git/Commands/GitFlow/DeinitGitFlowGitCommand.h"

#include "Git/Commands/ModuleRun.h"

using namespace krel;

krel::GitResult<std::monostate> DeinitGitFlowGitCommand::execute(const GitModule& gitModule,
                                                                 const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // Git fails on an absent section, so results are dropped to let the loop reach the later ones.
    for (const char* section : {"gitflow.path", "gitflow.prefix", "gitflow.branch"})
        runInModule(gitModule, {QStringLiteral("config"), QStringLiteral("--remove-section"), QString::fromLatin1(section)},
                    {.monitor = monitor});
    return std::monostate();
}
