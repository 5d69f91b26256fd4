/*
 * Opens the sheet that deletes branches on their remotes, giving it the configured remotes and the
 * local branches that may track them, and refreshes everything once it ends.
 */
#include "Commands/Branch/Removal/RemoveRemoteBranch.h"

#include "Commands/Branch/Removal/RemoveRemoteBranchController.h"
#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::RemoveRemoteBranch {

void execute(SheetHost& host, std::vector<RemoteBranchPtr> branches,
                                 std::vector<LocalBranchPtr> localBranches)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryData())
        return;
    // Read before the branches are moved into the controller. The first branch's commit becomes
    // the selection after the refresh; with no branches the selection stays as it is.
    const RefreshSelection selection =
        branches.empty() ? RefreshSelection::keep() : RefreshSelection::of({branches.front()->sha()});
    const RepositoryData& data = *document->repositoryData();
    auto* sheet = new RemoveRemoteBranchController(document->gitModule(), std::move(branches), data.remotes,
                                                   std::move(localBranches));
    CommandSupport::presentSheet(host, sheet,
                                 CommandSupport::showErrorAndRefresh(host, Subdomain::all, selection,
                                                                     CommandSupport::dataFirstWhileListShown(host)));
}

} // namespace krel::RemoveRemoteBranch
