/*
 * Runs git am --abort in the given module and returns its outcome unchanged.
 */
#include "Git/Commands/ApplyPatch/AbortApplyPatchGitCommand.h"

#include "Git/Commands/ModuleRun.h"

krel::GitResult<std::monostate> AbortApplyPatchGitCommand::execute(const GitModule& gitModule)
{
    return runOperationInModule(gitModule, {QStringLiteral("am"), QStringLiteral("--abort")});
}
