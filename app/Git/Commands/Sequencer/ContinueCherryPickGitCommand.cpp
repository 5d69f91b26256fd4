/*
 * Resumes a stopped cherry-pick and passes git's answer to
 * CherryPickGitCommand::skippingEmptyPicks, which deals with any empty picks that follow.
 */
#include "Git/Commands/Sequencer/ContinueCherryPickGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Sequencer/CherryPickGitCommand.h"

krel::GitResult<std::monostate> ContinueCherryPickGitCommand::execute(const GitModule& gitModule)
{
    return CherryPickGitCommand::skippingEmptyPicks(
        gitModule, runOperationInModule(gitModule, {QStringLiteral("cherry-pick"), QStringLiteral("--continue")}));
}
