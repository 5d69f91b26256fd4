/*
 * Runs git am --continue, and git am --skip if the current patch turned out empty.
 */
#include "Git/Commands/ApplyPatch/ContinueApplyPatchGitCommand.h"

#include "Git/Commands/ModuleRun.h"

krel::GitResult<std::monostate> ContinueApplyPatchGitCommand::execute(const GitModule& gitModule)
{
    const auto continued = runOperationInModule(gitModule, {QStringLiteral("am"), QStringLiteral("--continue")});
    // Success, another kind of error or other output is returned as it is. Otherwise the outcome
    // of the skip replaces that of the first run.
    if (continued.ok() || continued.error().kind != krel::ResultError::Kind::gitUnknownError ||
        !continued.error().stdoutText.contains(QLatin1String("No changes - did you forget to use 'git add'?")))
        return continued;
    return runOperationInModule(gitModule, {QStringLiteral("am"), QStringLiteral("--skip")});
}
