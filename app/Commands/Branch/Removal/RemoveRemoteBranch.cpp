#include "Commands/Branch/Removal/RemoveRemoteBranch.h"

#include "Commands/Branch/Removal/RemoveRemoteBranchController.h"
#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void RemoveRemoteBranch::execute(RepositoryController* controller, std::vector<RemoteBranchPtr> branches,
                                 std::vector<LocalBranchPtr> localBranches) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData())
        return;
    const RefreshSelection selection =
        branches.empty() ? RefreshSelection::keep() : RefreshSelection::of({branches.front()->sha()});
    const RepositoryData& data = *controller->document()->repositoryData();
    auto* sheet = new RemoveRemoteBranchController(controller->document()->gitModule(), std::move(branches), data.remotes,
                                                   std::move(localBranches));
    CommandSupport::presentSheet(controller, sheet,
                                 CommandSupport::showErrorAndRefresh(controller, Subdomain::all, selection,
                                                                     CommandSupport::dataFirstWhileListShown(controller)));
}

} // namespace krel
