#include "Commands/Remote/EditRemote.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/EditRemoteController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void EditRemote::execute(RepositoryController* controller, RemotePtr remote) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::presentSheet(controller, new EditRemoteController(controller, std::move(remote)),
                                 CommandSupport::showErrorAndRefresh(controller, Subdomain{Subdomain::remotes, Subdomain::remoteBranches},
                                                                     RefreshSelection::keep(), CommandSupport::always(true)));
}

} // namespace krel
