/*
 * Releases the lock of a single file from a menu or from quick launch, both ending in the same
 * background job. The final false passed to the unlock call means that force is not used.
 */
#include "Commands/Lfs/LfsUnlock.h"

#include "Commands/CommandSupport.h"
#include "Commands/Lfs/LfsJobs.h"
#include "Git/Commands/Lfs/LfsLocks.h"

namespace krel::LfsUnlock {

void execute(SheetHost& host, const QString& path)
{
    LfsJobs::schedule(host, QStringLiteral("LFS Unlock"), [path](const GitModulePtr& module, const std::shared_ptr<JobMonitor>& monitor) {
        return git::lfs::unlock(module, {path}, monitor, false);
    });
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Git LFS: Unlock"), {{QStringLiteral("file"), CommandDescriptor::ArgumentType::repositoryFile, {}}},
         [](const std::vector<std::any>& values, SheetHost& host) {
             if (const QString path = LfsJobs::repositoryFilePath(values); !path.isEmpty())
                 execute(host, path);
         }}};
    return commands;
}

} // namespace krel::LfsUnlock
