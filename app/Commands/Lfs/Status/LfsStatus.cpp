#include "Commands/Lfs/Status/LfsStatus.h"

#include "Commands/CommandSupport.h"
#include "Commands/Lfs/Status/GitLfsStatusController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void LfsStatus::execute(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::presentSheet(controller, new GitLfsStatusController(controller->document()->gitModule()), [](KrelSheetController&) {});
}

} // namespace krel
