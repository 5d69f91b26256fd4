#include "Commands/Stash/RenameStash.h"

#include "Commands/CommandSupport.h"
#include "Commands/Stash/RenameStashController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

namespace {

constexpr Subdomain stashRenameChanges{Subdomain::head, Subdomain::revisions, Subdomain::stashes,
                                       Subdomain::references};

} // namespace

void RenameStash::execute(RepositoryController* controller, StashPtr stash) const
{
    if (!controller || !controller->document()->gitModule() || !stash)
        return;
    QPointer<RepositoryController> target(controller);
    CommandSupport::presentSheet(controller, new RenameStashController(controller->document()->gitModule(), std::move(stash)),
                                 // A failed rename is shown like every other sheet's failure.
                                 CommandSupport::showErrorAndRefresh(target, stashRenameChanges, RefreshSelection::keep(),
                                                                     CommandSupport::always(true)));
}

} // namespace krel
