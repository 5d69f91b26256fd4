/*
 * Runs `git rebase --abort` inside rebaseautostash::run(), which takes the command as a callable
 * and whose result is returned.
 */
#include "Git/Commands/Rebase/AbortRebaseGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Rebase/RebaseAutostash.h"

krel::GitResult<std::monostate> AbortRebaseGitCommand::execute(const GitModule& gitModule)
{
    return rebaseautostash::run(gitModule, [&] {
        return runOperationInModule(gitModule, {QStringLiteral("rebase"), QStringLiteral("--abort")});
    });
}
