/*
 * Locks a single file from a menu or from quick launch, both ending in the same background job.
 * The job's handle is dropped, since the shared scheduler already reports failures.
 */
#include "Commands/Lfs/LfsLock.h"

#include "Commands/CommandSupport.h"
#include "Commands/Lfs/LfsJobs.h"
#include "Git/Commands/Lfs/LfsLocks.h"

namespace krel::LfsLock {

void execute(SheetHost& host, const QString& path)
{
    LfsJobs::schedule(host, QStringLiteral("LFS Lock"), [path](const GitModulePtr& module, const std::shared_ptr<JobMonitor>& monitor) {
        return git::lfs::lock(module, {path}, monitor);
    });
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Git LFS: Lock"), {{QStringLiteral("file"), CommandDescriptor::ArgumentType::repositoryFile, {}}},
         [](const std::vector<std::any>& values, SheetHost& host) {
             if (const QString path = LfsJobs::repositoryFilePath(values); !path.isEmpty())
                 execute(host, path);
         }}};
    return commands;
}

} // namespace krel::LfsLock
