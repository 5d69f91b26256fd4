/*
 * Opens the repository settings sheet for a tab, by direct call or as a quick launch command. The
 * sheet is built from the module and the repository data, so nothing is shown until the document
 * has both.
 */
#include "Commands/Windows/ShowRepositorySettings.h"

#include "Commands/CommandSupport.h"
#include "RepositorySettings/RepositorySettingsController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::ShowRepositorySettings {

void execute(SheetHost& host)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryData())
        return;
    // The second argument runs when the sheet is done: it shows an error if there is one and
    // refreshes with the selection kept.
    CommandSupport::presentSheet(host, new RepositorySettingsController(document->gitModule(), document->repositoryData()),
                                 CommandSupport::showErrorAndRefresh(host, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(host)));
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Repository Settings…"), {}, [](const std::vector<std::any>&, SheetHost& host) {
             execute(host);
         }}};
    return commands;
}

} // namespace krel::ShowRepositorySettings
