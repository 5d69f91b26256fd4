/*
 * Runs git add -A once; a failure comes back as the lock error when IndexLockRetry finds one in
 * it, and otherwise as git's own error.
 */
#include "Git/Commands/WorkingDirectory/StageAllGitCommand.h"

#include "Git/Commands/IndexLockRetry.h"
#include "Git/Commands/ModuleRun.h"

using namespace krel;

krel::GitResult<std::monostate> StageAllGitCommand::execute(const GitModule& gitModule)
{
    const auto response = runInModule(gitModule, {QStringLiteral("add"), QStringLiteral("-A")});
    if (response.ok())
        return std::monostate();
    return IndexLockRetry::lockedError(response.error()).value_or(response.error());
}
