/*
 * Opens the delete sheet for one or more stashes and refreshes when it ends; an empty list opens
 * nothing.
 */
#include "Commands/Stash/RemoveStash.h"

#include "Commands/CommandSupport.h"
#include "Commands/Stash/RemoveStashController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::RemoveStash {

void execute(SheetHost& host, std::vector<StashPtr> stashes)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || stashes.empty())
        return;
    // Dropping a stash touches neither the files nor the checked-out branch, so only the revisions
    // and the stash list are read again.
    CommandSupport::presentSheet(host, new RemoveStashController(document->gitModule(), std::move(stashes)),
                                 CommandSupport::showErrorAndRefresh(host, Subdomain{Subdomain::revisions, Subdomain::stashes},
                                                                     RefreshSelection::keep(), CommandSupport::always(true)));
}

} // namespace krel::RemoveStash
