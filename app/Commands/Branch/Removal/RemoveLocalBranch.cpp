/*
 * Opens the sheet that deletes local branches and offers the same action as a quick launch
 * command. execute works out the selection for the later refresh, hands the branches to a new
 * controller and presents it with a completion handler that shows errors and refreshes. The
 * command sorts its argument by type, so a remote branch takes the path of RemoveRemoteBranch
 * instead.
 */
#include "Commands/Branch/Removal/RemoveLocalBranch.h"

#include "Commands/Branch/Removal/RemoveLocalBranchController.h"
#include "Commands/Branch/Removal/RemoveRemoteBranch.h"
#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::RemoveLocalBranch {

void execute(SheetHost& host, std::vector<LocalBranchPtr> branches,
                                RepositoryReferencesPtr references, std::vector<RemotePtr> remotes)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    // The selection has to be built before the branches are moved into the controller below, since
    // the vector can't be read afterwards. Without branches the current selection is kept;
    // otherwise the first branch's commit is selected, even when several are deleted.
    const RefreshSelection selection =
        branches.empty() ? RefreshSelection::keep() : RefreshSelection::of({branches.front()->sha()});
    auto* sheet = new RemoveLocalBranchController(document->gitModule(), std::move(branches), std::move(references),
                                                  std::move(remotes));
    CommandSupport::presentSheet(host, sheet,
                                 CommandSupport::showErrorAndRefresh(host, Subdomain{Subdomain::branches, Subdomain::revisions},
                                                                     selection, CommandSupport::always(true)));
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Delete Branch…"),
         {{QStringLiteral("branch to delete"), CommandDescriptor::ArgumentType::branch, {}}},
         [](const std::vector<std::any>& values, SheetHost& host) {
             const RepositoryDataPtr data = host.repositoryDocument() ? host.repositoryDocument()->repositoryData() : nullptr;
             if (!data || !data->references)
                 return;
             if (auto remoteBranch = CommandDescriptor::first<RemoteBranch>(values)) {
                 const auto& locals = data->references->localBranches();
                 // The local branches go along so that those tracking the deleted remote branch
                 // can lose their upstream setting.
                 RemoveRemoteBranch::execute(host, {remoteBranch}, {locals.begin(), locals.end()});
             } else if (auto localBranch = CommandDescriptor::first<LocalBranch>(values)) {
                 execute(host, {localBranch}, data->references, data->remotes);
             }
         }}};
    return commands;
}

} // namespace krel::RemoveLocalBranch
