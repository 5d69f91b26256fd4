#include "Commands/Branch/RenameLocalBranch.h"

#include "Commands/Branch/RenameLocalBranchWindowController.h"
#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"

namespace krel {

void RenameLocalBranch::execute(RepositoryController* controller, LocalBranchPtr branch,
                                std::optional<QString> newName) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData() || !branch)
        return;
    const Sha sha = branch->sha();
    const RepositoryReferencesPtr& references = controller->document()->repositoryData()->references;
    auto* sheet = new RenameLocalBranchWindowController(controller->document()->gitModule(),
                                                        references ? *references : RepositoryReferences::empty(),
                                                        std::move(branch), std::move(newName));
    CommandSupport::presentSheet(controller, sheet,
                                 CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::of({sha}),
                                                                     CommandSupport::dataFirstWhileListShown(controller)));
}

const std::vector<CommandDescriptor>& RenameLocalBranch::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Rename Branch…"),
         {{QStringLiteral("branch to rename"), CommandDescriptor::ArgumentType::branch, {}}},
         [](const std::vector<std::any>& values, RepositoryController* controller) {
             if (auto branch = CommandDescriptor::first<LocalBranch>(values))
                 shared<RenameLocalBranch>().execute(controller, branch);
         }}};
    return commands;
}

} // namespace krel
