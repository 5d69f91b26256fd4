#include "Commands/Remote/DisableAutomaticFetch.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "Git/Commands/Remotes/Remotes.h"

namespace krel {

void DisableAutomaticFetch::execute(RepositoryController* controller, RemotePtr remote) const
{
    if (!controller || !controller->document()->gitModule() || !remote)
        return;
    CommandSupport::runGitInOrder(
        controller,
        [module = controller->document()->gitModule(), remote] {
            return git::remotes::setAutomaticFetchDisabled(*module, *remote, !remote->disableImplicitFetch());
        },
        Subdomain::all, CommandSupport::dataFirstWhileListShown(controller));
}

} // namespace krel
