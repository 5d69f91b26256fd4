/*
 * Queues an LFS prune of the tab's repository; without a document or module, the shared scheduler
 * queues nothing.
 */
#include "Commands/Lfs/LfsPrune.h"

#include "Commands/Lfs/LfsJobs.h"
#include "Git/Commands/Lfs/Lfs.h"

namespace krel::LfsPrune {

void execute(SheetHost& host)
{
    LfsJobs::schedule(host, QStringLiteral("LFS Prune"), [](const GitModulePtr& module, const std::shared_ptr<JobMonitor>& monitor) {
        return git::lfs::prune(*module, monitor);
    });
}

} // namespace krel::LfsPrune
