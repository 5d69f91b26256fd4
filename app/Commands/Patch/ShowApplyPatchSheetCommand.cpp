/*
 * Opens the sheet that applies the patch at the given path to the tab's repository. Nothing
 * happens while the tab has no document or no git module.
 */
#include "Commands/Patch/ShowApplyPatchSheetCommand.h"

#include "Commands/CommandSupport.h"
#include "Commands/Patch/ApplyPatchController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::ShowApplyPatchSheetCommand {

void execute(SheetHost& host, const QString& patchPath)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    // A patch can touch more than the current view shows, hence the refresh over every subdomain.
    CommandSupport::presentSheet(host, new ApplyPatchController(document->gitModule(), patchPath),
                                 CommandSupport::showErrorAndRefresh(host, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(host)));
}

} // namespace krel::ShowApplyPatchSheetCommand
