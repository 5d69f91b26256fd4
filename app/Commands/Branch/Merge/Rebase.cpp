/*
 * Opens the rebase sheet for a branch and a target; from a row's menu or the quick launch, the
 * branch is the current one. Both entries settle the target and call execute(), which checks its
 * inputs, builds the sheet and leaves the rebase to it. When the sheet ends, a shared handler
 * shows its error and refreshes with the selection kept.
 */
#include "Commands/Branch/Merge/Rebase.h"

#include "Commands/Branch/Merge/RebaseController.h"
#include "Commands/CommandSupport.h"
#include "Git/Refs/RevisionPoint.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::Rebase {

namespace {

constexpr Subdomain rebaseChanges{Subdomain::head, Subdomain::revisions, Subdomain::checkedOutSettings,
                                  Subdomain::references, Subdomain::workingCopy};

} // namespace

void execute(SheetHost& host, std::shared_ptr<const Branch> branch, GitPointPtr rebaseOn)
{
    RepositoryDocument* document = host.repositoryDocument();
    // The status has to be loaded as well, since the sheet is told below whether the working
    // directory is dirty.
    if (!document || !document->gitModule() || !document->repositoryStatus() || !branch || !rebaseOn)
        return;
    auto* sheet = new RebaseController(document, std::move(branch), std::move(rebaseOn),
                                       CommandSupport::submodulesToUpdate(host),
                                       CommandSupport::isWorkingDirectoryDirty(host));
    CommandSupport::presentSheet(host, sheet,
                                 CommandSupport::showErrorAndRefresh(host, rebaseChanges, RefreshSelection::keep(),
                                                                     CommandSupport::always(true)));
}

void addMenuItems(QMenu* menu, RepositoryController* controller, const RevisionRow& row)
{
    const LocalBranchPtr current = currentBranchOffering(*controller, row);
    if (!current)
        return;
    GitPointPtr onto;
    // Any label will do here, a tag included, unlike the merge item, which looks for a branch. A
    // row without labels needs its header to build a commit target; with neither, no item is
    // added.
    if (!row.references.isEmpty())
        onto = row.references.front();
    else if (row.header)
        onto = std::make_shared<const RevisionPoint>(std::make_shared<const Revision>(row.sha, *row.header));
    if (!onto)
        return;
    addCommandItem(menu, controller, "Rebase '" + current->name() + "' to Here…", true,
                   [current, onto](SheetHost& host) {
                       execute(host, current, onto);
                   });
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Rebase…"),
         {{QStringLiteral("branch to rebase on"), CommandDescriptor::ArgumentType::branch, {}}},
         [](const std::vector<std::any>& values, SheetHost& host) {
             const RepositoryDocument* document = host.repositoryDocument();
             const RepositoryDataPtr data = document ? document->repositoryData() : nullptr;
             // Read when the command runs, so it is the branch current at that moment; on a
             // detached HEAD nothing opens.
             if (!data || !data->references || !data->references->activeBranch())
                 return;
             if (auto onto = CommandDescriptor::first<Branch>(values))
                 execute(host, data->references->activeBranch(), onto);
         }}};
    return commands;
}

} // namespace krel::Rebase
