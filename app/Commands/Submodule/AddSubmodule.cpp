/*
 * Opens the sheet for adding a submodule and gives it the paths of the submodules already loaded,
 * which it uses to refuse a folder that is taken or lies inside one.
 */
#include "Commands/Submodule/AddSubmodule.h"

#include "Commands/CommandSupport.h"
#include "Commands/Submodule/AddSubmoduleController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "RepositoryTab/RepositoryDocument.h"

namespace krel::AddSubmodule {

void execute(SheetHost& host)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    // Stays empty while the repository data or its submodule list is not loaded; the sheet then
    // has no known submodules to compare with.
    QStringList submodulePaths;
    if (const auto& data = document->repositoryData(); data && data->submodules)
        for (const Submodule& submodule : data->submodules->items)
            submodulePaths << submodule.path;
    CommandSupport::presentSheet(host, new AddSubmoduleController(document->gitModule(), submodulePaths),
                                 CommandSupport::showErrorAndRefresh(host, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(host)));
}

} // namespace krel::AddSubmodule
