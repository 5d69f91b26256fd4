#include "Commands/Lfs/LfsPrune.h"

#include "Commands/Lfs/LfsJobs.h"
#include "Git/Commands/Lfs/Lfs.h"

namespace krel {

void LfsPrune::execute(RepositoryController* controller) const
{
    LfsJobs::schedule(controller, QStringLiteral("LFS Prune"),
                      [](const GitModulePtr& module, const std::shared_ptr<JobMonitor>& monitor) {
                          return git::lfs::prune(*module, monitor);
                      });
}

} // namespace krel
