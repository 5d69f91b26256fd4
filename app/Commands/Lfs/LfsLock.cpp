#include "Commands/Lfs/LfsLock.h"

#include "Commands/Lfs/LfsJobs.h"
#include "Git/Commands/Lfs/LfsLocks.h"
#include "RepositoryTab/SharedCommand.h"

namespace krel {

void LfsLock::execute(RepositoryController* controller, const QString& path) const
{
    LfsJobs::schedule(controller, QStringLiteral("LFS Lock"), [path](const GitModulePtr& module, const std::shared_ptr<JobMonitor>& monitor) {
        return git::lfs::lock(module, {path}, monitor);
    });
}

const std::vector<CommandDescriptor>& LfsLock::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Git LFS: Lock"), {{QStringLiteral("file"), CommandDescriptor::ArgumentType::repositoryFile, {}}},
         [](const std::vector<std::any>& values, RepositoryController* controller) {
             if (const QString path = LfsJobs::repositoryFilePath(values); !path.isEmpty())
                 shared<LfsLock>().execute(controller, path);
         }}};
    return commands;
}

} // namespace krel
