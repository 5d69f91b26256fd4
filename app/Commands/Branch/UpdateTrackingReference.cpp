#include "Commands/Branch/UpdateTrackingReference.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "Git/Commands/Branches/Branches.h"

namespace krel {

void UpdateTrackingReference::execute(RepositoryController* controller, LocalBranchPtr branch,
                                      RemoteBranchPtr upstream) const
{
    if (!controller || !controller->document()->gitModule() || !branch)
        return;
    CommandSupport::runGitInOrder(
        controller,
        [module = controller->document()->gitModule(), name = branch->name(), upstream]() -> GitResult<std::monostate> {
            if (upstream)
                return git::branches::setUpstream(*module, name, upstream->fullReference(), nullptr);
            return git::branches::unsetUpstream(*module, name);
        },
        Subdomain::all, CommandSupport::dataFirstWhileListShown(controller));
}

} // namespace krel
