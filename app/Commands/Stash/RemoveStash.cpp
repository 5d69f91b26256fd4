#include "Commands/Stash/RemoveStash.h"

#include "Commands/CommandSupport.h"
#include "Commands/Stash/RemoveStashController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void RemoveStash::execute(RepositoryController* controller, std::vector<StashPtr> stashes) const
{
    if (!controller || !controller->document()->gitModule() || stashes.empty())
        return;
    CommandSupport::presentSheet(controller, new RemoveStashController(controller->document()->gitModule(), std::move(stashes)),
                                 CommandSupport::showErrorAndRefresh(controller, Subdomain{Subdomain::revisions, Subdomain::stashes},
                                                                     RefreshSelection::keep(), CommandSupport::always(true)));
}

} // namespace krel
