/*
 * Fast-forwards a local branch to its loaded upstream in a scheduled job, started by execute() or
 * by the quick launch entry that calls it. The upstream looked up here decides whether there is
 * anything to do and which commit is selected afterwards; the move itself is handed only the
 * module, the branch and the monitor. The lookup and the list of changed subdomains stand outside
 * the inner namespace and serve the pull command as well.
 */
#include "Commands/Branch/Merge/FastForward.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Remotes/Remotes.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel {

RemoteBranchPtr loadedUpstream(const RepositoryDocument& document, const LocalBranch& branch)
{
    const RepositoryDataPtr& data = document.repositoryData();
    if (!data || !data->references || !branch.upstreamFullReference())
        return nullptr;
    for (const RemoteBranchPtr& remoteBranch : data->references->remoteBranches()) {
        // Full names are compared because short ones repeat: main can exist on several remotes.
        if (remoteBranch->fullReference() == *branch.upstreamFullReference())
            return remoteBranch;
    }
    return nullptr;
}

Subdomain bitsAfterMoving(const LocalBranch& branch)
{
    Subdomain bits{Subdomain::references, Subdomain::revisions};
    if (branch.isActive())
        bits.insert(Subdomain::head);
    return bits;
}

namespace FastForward {

void execute(SheetHost& host, LocalBranchPtr branch)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !branch)
        return;
    const RemoteBranchPtr upstream = loadedUpstream(*document, *branch);
    if (!upstream)
        return;
    const SubmodulesToUpdate submodules = CommandSupport::submodulesToUpdate(host);
    const Subdomain bits = bitsAfterMoving(*branch);
    CommandSupport::scheduleJob(
        host, "Fast-forward '" + branch->name() + "'",
        [module = document->gitModule(), branch, submodules](const std::shared_ptr<JobMonitor>& monitor) {
            const auto moved = git::remotes::fastForwardBranch(*module, *branch, monitor);
            // Submodules follow the working copy, so they are updated only for the checked-out
            // branch, and even when the move failed; the move's failure is then the one returned.
            const auto updated = branch->isActive() ? CommandSupport::updateSubmodules(*module, submodules, monitor)
                                                    : CommandSupport::Outcome(std::monostate{});
            return moved.ok() ? updated : moved;
        },
        CommandSupport::showFailureAndRefresh(bits, RefreshSelection::of({upstream->sha()}), true));
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Fast-forward"),
         {{QStringLiteral("local branch to fast-forward"), CommandDescriptor::ArgumentType::localBranch, {}}},
         [](const std::vector<std::any>& values, SheetHost& host) {
             if (auto branch = CommandDescriptor::first<LocalBranch>(values))
                 execute(host, branch);
         }}};
    return commands;
}

} // namespace FastForward

} // namespace krel
