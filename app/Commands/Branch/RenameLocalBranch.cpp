/*
 * Opens the rename sheet from a tab or from quick launch. Both ways end in execute, which gathers
 * the module, the known references and the branch, gives them to a
 * RenameLocalBranchWindowController and leaves the work to it. When the sheet ends, errors are
 * shown and the view is refreshed.
 */
#include "Commands/Branch/RenameLocalBranch.h"

#include "Commands/Branch/RenameLocalBranchWindowController.h"
#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::RenameLocalBranch {

void execute(SheetHost& host, LocalBranchPtr branch, std::optional<QString> newName)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryData() || !branch)
        return;
    // Read before the branch is moved into the sheet below. A rename keeps the commit, so this
    // hash still finds the row to select afterwards.
    const Sha sha = branch->sha();
    const RepositoryReferencesPtr& references = document->repositoryData()->references;
    auto* sheet = new RenameLocalBranchWindowController(document->gitModule(),
                                                        references ? *references : RepositoryReferences::empty(),
                                                        std::move(branch), std::move(newName));
    CommandSupport::presentSheet(host, sheet,
                                 CommandSupport::showErrorAndRefresh(host, Subdomain::all, RefreshSelection::of({sha}),
                                                                     CommandSupport::dataFirstWhileListShown(host)));
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Rename Branch…"),
         {{QStringLiteral("branch to rename"), CommandDescriptor::ArgumentType::branch, {}}},
         [](const std::vector<std::any>& values, SheetHost& host) {
             // Without a local branch among the values the command does nothing.
             if (auto branch = CommandDescriptor::first<LocalBranch>(values))
                 execute(host, branch);
         }}};
    return commands;
}

} // namespace krel::RenameLocalBranch
