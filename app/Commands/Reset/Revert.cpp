/*
 * Opens the revert sheet for one row of the revision list: the row's id and header become a
 * revision, its parents go along for the mainline choice, and the host presents the sheet with a
 * handler for its outcome.
 */
#include "Commands/Reset/Revert.h"

#include "Commands/CommandSupport.h"
#include "Commands/Reset/RevertController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::Revert {

void execute(SheetHost& host, const RevisionRow& row)
{
    RepositoryDocument* document = host.repositoryDocument();
    // The header is dereferenced below, so a row still waiting for it is ignored.
    if (!document || !document->gitModule() || !row.header)
        return;
    auto* sheet = new RevertController(document->gitModule(), std::make_shared<const Revision>(row.sha, *row.header),
                                       row.parents, CommandSupport::submodulesToUpdate(host));
    CommandSupport::presentSheet(host, sheet,
                                 CommandSupport::showErrorAndRefresh(host, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(host)));
}

} // namespace krel::Revert
