/*
 * Opens the LFS status sheet with the tab's Git module as its input, and does nothing without a
 * controller or a module.
 */
#include "Commands/Lfs/LfsStatus.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void LfsStatus::execute(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::openSheet(controller, CommandSheets::lfsStatus, LfsSheetInput{controller->document()->gitModule()}, [](KrelSheetController&) {});
}

} // namespace krel
