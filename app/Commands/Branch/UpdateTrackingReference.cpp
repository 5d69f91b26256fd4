#include "Commands/Branch/UpdateTrackingReference.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "Git/Commands/ModuleRun.h"

namespace krel {

void UpdateTrackingReference::execute(RepositoryController* controller, LocalBranchPtr branch,
                                      RemoteBranchPtr upstream) const
{
    if (!controller || !controller->document()->gitModule() || !branch)
        return;
    const QStringList arguments =
        upstream ? QStringList{QStringLiteral("branch"), QStringLiteral("--set-upstream-to"), upstream->fullReference(),
                               branch->name()}
                 : QStringList{QStringLiteral("branch"), QStringLiteral("--unset-upstream"), branch->name()};
    CommandSupport::runGitInOrder(
        controller, [module = controller->document()->gitModule(), arguments] { return runOperationInModule(*module, arguments); },
        Subdomain::all, CommandSupport::dataFirstWhileListShown(controller));
}

} // namespace krel
