#include "Commands/Lfs/LfsUnlock.h"

#include "Commands/Lfs/LfsJobs.h"
#include "Git/Commands/Lfs/LfsLocks.h"
#include "RepositoryTab/SharedCommand.h"

namespace krel {

void LfsUnlock::execute(RepositoryController* controller, const QString& path) const
{
    LfsJobs::schedule(controller, QStringLiteral("LFS Unlock"), [path](const GitModulePtr& module, const std::shared_ptr<JobMonitor>& monitor) {
        return git::lfs::unlock(module, {path}, monitor, false);
    });
}

const std::vector<CommandDescriptor>& LfsUnlock::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Git LFS: Unlock"), {{QStringLiteral("file"), CommandDescriptor::ArgumentType::repositoryFile, {}}},
         [](const std::vector<std::any>& values, RepositoryController* controller) {
             if (const QString path = LfsJobs::repositoryFilePath(values); !path.isEmpty())
                 shared<LfsUnlock>().execute(controller, path);
         }}};
    return commands;
}

} // namespace krel
