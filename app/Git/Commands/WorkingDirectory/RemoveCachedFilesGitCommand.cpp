#include "Git/Commands/WorkingDirectory/RemoveCachedFilesGitCommand.h"

#include "Git/Commands/ModuleRun.h"

krel::GitResult<std::monostate> RemoveCachedFilesGitCommand::execute(const GitModule& gitModule,
                                                                     const QStringList& paths,
                                                                     const std::shared_ptr<krel::JobMonitor>& monitor)
{
    if (paths.isEmpty())
        return std::monostate();
    return runWithPathsOnInput(gitModule, {QStringLiteral("rm"), QStringLiteral("--cached")}, paths,
                               {.monitor = monitor});
}
