#include "Git/Commands/Rebase/AbortRebaseGitCommand.h"

#include "Git/Commands/ModuleRun.h"

krel::GitResult<std::monostate> AbortRebaseGitCommand::execute(const GitModule& gitModule)
{
    return runOperationInModule(gitModule, {QStringLiteral("rebase"), QStringLiteral("--abort")});
}
