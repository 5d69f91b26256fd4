#include "Commands/Branch/Removal/RemoveLocalBranch.h"

#include "Commands/Branch/Removal/RemoveLocalBranchController.h"
#include "Commands/Branch/Removal/RemoveRemoteBranch.h"
#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"

namespace krel {

void RemoveLocalBranch::execute(RepositoryController* controller, std::vector<LocalBranchPtr> branches,
                                RepositoryReferencesPtr references, std::vector<RemotePtr> remotes) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    const RefreshSelection selection =
        branches.empty() ? RefreshSelection::keep() : RefreshSelection::of({branches.front()->sha()});
    auto* sheet = new RemoveLocalBranchController(controller->document()->gitModule(), std::move(branches), std::move(references),
                                                  std::move(remotes));
    CommandSupport::presentSheet(controller, sheet,
                                 CommandSupport::showErrorAndRefresh(controller, Subdomain{Subdomain::branches, Subdomain::revisions},
                                                                     selection, CommandSupport::always(true)));
}

const std::vector<CommandDescriptor>& RemoveLocalBranch::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Delete Branch…"),
         {{QStringLiteral("branch to delete"), CommandDescriptor::ArgumentType::branch, {}}},
         [](const std::vector<std::any>& values, RepositoryController* controller) {
             const RepositoryDataPtr data = controller ? controller->document()->repositoryData() : nullptr;
             if (!data || !data->references)
                 return;
             if (auto remoteBranch = CommandDescriptor::first<RemoteBranch>(values)) {
                 const auto& locals = data->references->localBranches();
                 shared<RemoveRemoteBranch>().execute(controller, {remoteBranch}, {locals.begin(), locals.end()});
             } else if (auto localBranch = CommandDescriptor::first<LocalBranch>(values)) {
                 shared<RemoveLocalBranch>().execute(controller, {localBranch}, data->references, data->remotes);
             }
         }}};
    return commands;
}

} // namespace krel
