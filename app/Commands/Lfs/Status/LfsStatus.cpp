/*
 * Opens the LFS status sheet for the repository of the host's tab, and does nothing when the tab
 * has no document or no git module. The callback handed over with the sheet is empty.
 */
#include "Commands/Lfs/Status/LfsStatus.h"

#include "Commands/CommandSupport.h"
#include "Commands/Lfs/Status/GitLfsStatusController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::LfsStatus {

void execute(SheetHost& host)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    CommandSupport::presentSheet(host, new GitLfsStatusController(document->gitModule()), [](KrelSheetController&) {});
}

} // namespace krel::LfsStatus
