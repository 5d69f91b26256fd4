#include "Commands/Branch/Merge/FastForward.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Git/Commands/Remotes/Remotes.h"

namespace krel {

RemoteBranchPtr loadedUpstream(const RepositoryController& controller, const LocalBranch& branch)
{
    return loadedUpstream(*controller.document(), branch);
}

RemoteBranchPtr loadedUpstream(const RepositoryDocument& document, const LocalBranch& branch)
{
    const RepositoryDataPtr& data = document.repositoryData();
    if (!data || !data->references || !branch.upstreamFullReference())
        return nullptr;
    for (const RemoteBranchPtr& remoteBranch : data->references->remoteBranches()) {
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

void FastForward::execute(RepositoryController* controller, LocalBranchPtr branch) const
{
    if (!controller || !controller->document()->gitModule() || !branch)
        return;
    const RemoteBranchPtr upstream = loadedUpstream(*controller, *branch);
    if (!upstream)
        return;
    const SubmodulesToUpdate submodules = CommandSupport::submodulesToUpdate(*controller);
    const Subdomain bits = bitsAfterMoving(*branch);
    CommandSupport::scheduleJob(
        controller, "Fast-forward '" + branch->name() + "'",
        [module = controller->document()->gitModule(), branch, submodules](const std::shared_ptr<JobMonitor>& monitor) {
            const auto moved = git::remotes::fastForwardBranch(*module, *branch, monitor);
            const auto updated = branch->isActive() ? CommandSupport::updateSubmodules(*module, submodules, monitor)
                                                    : CommandSupport::Outcome(std::monostate{});
            return moved.ok() ? updated : moved;
        },
        CommandSupport::showFailureAndRefresh(bits, RefreshSelection::of({upstream->sha()}), true));
}

const std::vector<CommandDescriptor>& FastForward::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Fast-forward"),
         {{QStringLiteral("local branch to fast-forward"), CommandDescriptor::ArgumentType::localBranch, {}}},
         [](const std::vector<std::any>& values, RepositoryController* controller) {
             if (auto branch = CommandDescriptor::first<LocalBranch>(values))
                 shared<FastForward>().execute(controller, branch);
         }}};
    return commands;
}

} // namespace krel
