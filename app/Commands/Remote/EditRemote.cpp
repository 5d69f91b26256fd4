/*
 * Presents the sheet only when the tab has a document with an open git module; whatever the sheet
 * ends with goes to a completion that refreshes remotes and remote branches and keeps the
 * selection.
 */
#include "Commands/Remote/EditRemote.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/EditRemoteController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::EditRemote {

void execute(SheetHost& host, RemotePtr remote)
{
    if (!host.repositoryDocument() || !host.repositoryDocument()->gitModule())
        return;
    const Subdomain remoteChanges{Subdomain::remotes, Subdomain::remoteBranches};
    CommandSupport::presentSheet(host, new EditRemoteController(host, std::move(remote)),
                                 CommandSupport::showErrorAndRefresh(host, remoteChanges, RefreshSelection::keep(),
                                                                     CommandSupport::always(true)));
}

} // namespace krel::EditRemote
