#include "Commands/Submodule/AddSubmodule.h"

#include "Commands/CommandSupport.h"
#include "Commands/Submodule/AddSubmoduleController.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/RepositoryDocument.h"

namespace krel {

void AddSubmodule::execute(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    QStringList submodulePaths;
    if (const auto& data = controller->document()->repositoryData(); data && data->submodules)
        for (const Submodule& submodule : data->submodules->items)
            submodulePaths << submodule.path;
    CommandSupport::presentSheet(controller, new AddSubmoduleController(controller->document()->gitModule(), submodulePaths),
                                 CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(controller)));
}

} // namespace krel
