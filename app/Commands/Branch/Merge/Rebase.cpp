#include "Commands/Branch/Merge/Rebase.h"

#include "Commands/Branch/Merge/RebaseController.h"
#include "Commands/CommandSupport.h"
#include "Git/Refs/RevisionPoint.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"

namespace krel {

namespace {

constexpr Subdomain rebaseChanges{Subdomain::head, Subdomain::revisions, Subdomain::checkedOutSettings,
                                  Subdomain::references, Subdomain::workingCopy};

} // namespace

void Rebase::execute(RepositoryController* controller, std::shared_ptr<const Branch> branch, GitPointPtr rebaseOn) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryStatus() || !branch || !rebaseOn)
        return;
    auto* sheet = new RebaseController(controller, std::move(branch), std::move(rebaseOn),
                                       CommandSupport::submodulesToUpdate(*controller),
                                       CommandSupport::isWorkingDirectoryDirty(*controller));
    CommandSupport::presentSheet(controller, sheet,
                                 CommandSupport::showErrorAndRefresh(controller, rebaseChanges, RefreshSelection::keep(),
                                                                     CommandSupport::always(true)));
}

void Rebase::addMenuItems(QMenu* menu, RepositoryController* controller, const RevisionRow& row) const
{
    const LocalBranchPtr current = currentBranchOffering(*controller, row);
    if (!current)
        return;
    GitPointPtr onto;
    if (!row.references.isEmpty())
        onto = row.references.front();
    else if (row.header)
        onto = std::make_shared<const RevisionPoint>(std::make_shared<const Revision>(row.sha, *row.header));
    if (!onto)
        return;
    addCommandItem(menu, controller, "Rebase '" + current->name() + "' to Here…", true,
                   [this, current, onto](RepositoryController* target) { execute(target, current, onto); });
}

const std::vector<CommandDescriptor>& Rebase::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Rebase…"),
         {{QStringLiteral("branch to rebase on"), CommandDescriptor::ArgumentType::branch, {}}},
         [](const std::vector<std::any>& values, RepositoryController* controller) {
             const RepositoryDataPtr data = controller ? controller->document()->repositoryData() : nullptr;
             if (!data || !data->references || !data->references->activeBranch())
                 return;
             if (auto onto = CommandDescriptor::first<Branch>(values))
                 shared<Rebase>().execute(controller, data->references->activeBranch(), onto);
         }}};
    return commands;
}

} // namespace krel
