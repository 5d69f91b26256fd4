#include "Git/Commands/Submodules/RemoveSubmoduleGitCommand.h"

#include "Git/Commands/ModuleRun.h"

krel::GitResult<std::monostate> RemoveSubmoduleGitCommand::execute(const GitModule& gitModule, const QString& path)
{
    // The path comes from .gitmodules, which anyone who can push may write: "--" keeps it a path.
    const auto deinit = runOperationInModule(gitModule, {QStringLiteral("submodule"), QStringLiteral("deinit"),
                                                         QStringLiteral("--force"), QStringLiteral("--"), path});
    if (!deinit.ok())
        return deinit;
    return runOperationInModule(gitModule, {QStringLiteral("rm"), QStringLiteral("-r"), QStringLiteral("--"), path});
}
