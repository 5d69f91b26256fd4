#include "Commands/Branch/Merge/FastForwardPull.h"

#include "Commands/Branch/Merge/FastForward.h"
#include "Commands/CommandSupport.h"
#include "Commands/RemoteResolution.h"
#include "RepositoryTab/RepositoryController.h"
#include "Git/Commands/Remotes/Remotes.h"
#include "GitValues/ConnectionError.h"

namespace krel {

void FastForwardPull::execute(RepositoryController* controller, LocalBranchPtr branch) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData() || !branch)
        return;
    const RemoteBranchPtr upstream = loadedUpstream(*controller, *branch);
    if (!upstream)
        return;
    if (!remoteNamed(controller->document()->repositoryData()->remotes, upstream->remote()))
        return;
    const SubmodulesToUpdate submodules = CommandSupport::submodulesToUpdate(*controller);
    const Subdomain bits = bitsAfterMoving(*branch);
    CommandSupport::scheduleJob(
        controller, "Pull " + upstream->name() + " into " + branch->name(),
        [module = controller->document()->gitModule(), branch, upstream, submodules](const std::shared_ptr<JobMonitor>& monitor) {
            const CommandSupport::Outcome pulled = git::remotes::fastForwardPull(*module, *branch, *upstream, monitor);
            const auto updated = CommandSupport::updateSubmodules(*module, submodules, monitor);
            return pulled.ok() ? updated : pulled;
        },
        CommandSupport::showFailureAndRefresh(bits, RefreshSelection::keep(), true));
}

} // namespace krel
