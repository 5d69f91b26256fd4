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
    CommandSupport::presentSheet(host, new EditRemoteController(host, std::move(remote)),
                                 CommandSupport::showErrorAndRefresh(host, Subdomain{Subdomain::remotes, Subdomain::remoteBranches},
                                                                     RefreshSelection::keep(), CommandSupport::always(true)));
}

} // namespace krel::EditRemote
