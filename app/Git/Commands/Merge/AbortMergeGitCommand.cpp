/*
 * Runs git reset --merge in the given module and returns that run's result unchanged.
 */
#include "Git/Commands/Merge/AbortMergeGitCommand.h"

#include "Git/Commands/ModuleRun.h"

using namespace krel;

krel::GitResult<std::monostate> AbortMergeGitCommand::execute(const GitModule& gitModule)
{
    return runOperationInModule(gitModule, {QStringLiteral("reset"), QStringLiteral("--merge")});
}
