/*
 * Runs git revert --abort in the module and returns the outcome unchanged.
 */
#include "Git/Commands/Sequencer/AbortRevertGitCommand.h"

#include "Git/Commands/ModuleRun.h"

krel::GitResult<std::monostate> AbortRevertGitCommand::execute(const GitModule& gitModule)
{
    return runOperationInModule(gitModule, {QStringLiteral("revert"), QStringLiteral("--abort")});
}
