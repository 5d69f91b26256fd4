/*
 * Schedules a job that pulls a branch's upstream into it, after checking that the upstream is
 * loaded and its remote is among the repository's remotes. The lambda captures the module, both
 * branches and the submodule list, so it does not need the host while it runs.
 */
#include "Commands/Branch/Merge/FastForwardPull.h"

#include "Commands/Branch/Merge/FastForward.h"
#include "Commands/CommandSupport.h"
#include "Commands/RemoteResolution.h"
#include "Git/Commands/Remotes/Remotes.h"
#include "GitValues/ConnectionError.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::FastForwardPull {

void execute(SheetHost& host, LocalBranchPtr branch)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryData() || !branch)
        return;
    const RemoteBranchPtr upstream = loadedUpstream(*document, *branch);
    if (!upstream)
        return;
    // A remote branch can outlast its remote's entry in the config; nothing is scheduled then.
    if (!remoteNamed(document->repositoryData()->remotes, upstream->remote()))
        return;
    const SubmodulesToUpdate submodules = CommandSupport::submodulesToUpdate(host);
    const Subdomain bits = bitsAfterMoving(*branch);
    CommandSupport::scheduleJob(
        host, "Pull " + upstream->name() + " into " + branch->name(),
        [module = document->gitModule(), branch, upstream, submodules](const std::shared_ptr<JobMonitor>& monitor) {
            const CommandSupport::Outcome pulled = git::remotes::fastForwardPull(*module, *branch, *upstream, monitor);
            // Runs whatever the pull gave; when both fail, the pull's error is returned.
            const auto updated = CommandSupport::updateSubmodules(*module, submodules, monitor);
            return pulled.ok() ? updated : pulled;
        },
        CommandSupport::showFailureAndRefresh(bits, RefreshSelection::keep(), true));
}

} // namespace krel::FastForwardPull
