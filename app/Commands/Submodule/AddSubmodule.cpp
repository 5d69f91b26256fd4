#include "Commands/Submodule/AddSubmodule.h"

#include "Commands/CommandSupport.h"
#include "Commands/Submodule/AddSubmoduleController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void AddSubmodule::execute(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::presentSheet(controller, new AddSubmoduleController(controller->document()->gitModule()),
                                 CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(controller)));
}

} // namespace krel
