#include "Commands/Remote/DisableAutomaticFetch.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "Git/Commands/Remotes/DisableAutomaticFetchGitCommand.h"

namespace krel {

void DisableAutomaticFetch::execute(RepositoryController* controller, RemotePtr remote) const
{
    if (!controller || !controller->gitModule() || !remote)
        return;
    QPointer<RepositoryController> target(controller);
    CommandSupport::runInOrder<CommandSupport::Outcome>(
        [module = controller->gitModule(), remote] {
            return DisableAutomaticFetchGitCommand().execute(*module, *remote, !remote->disableImplicitFetch());
        },
        [target](CommandSupport::Outcome outcome) {
            if (!target)
                return;
            if (!outcome.ok())
                target->showError(outcome.error());
            CommandSupport::refresh(target, Subdomain::all, RefreshSelection::keep(), target->isCommitViewHidden());
        });
}

} // namespace krel
