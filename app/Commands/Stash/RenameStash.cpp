/*
 * Opens the rename sheet for one stash and refreshes when it ends. A null stash or a document
 * without a repository opens nothing.
 */
#include "Commands/Stash/RenameStash.h"

#include "Commands/CommandSupport.h"
#include "Commands/Stash/RenameStashController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::RenameStash {

namespace {

// The working copy is left out: a new message changes the stash's entry but no file, so the file
// status need not be read again.
constexpr Subdomain stashRenameChanges{Subdomain::head, Subdomain::revisions, Subdomain::stashes,
                                       Subdomain::references};

} // namespace

void execute(SheetHost& host, StashPtr stash)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !stash)
        return;
    CommandSupport::presentSheet(host, new RenameStashController(document->gitModule(), std::move(stash)),
                                 // A failed rename is shown like every other sheet's failure.
                                 CommandSupport::showErrorAndRefresh(host, stashRenameChanges, RefreshSelection::keep(),
                                                                     CommandSupport::always(true)));
}

} // namespace krel::RenameStash
