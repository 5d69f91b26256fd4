#include "Commands/Patch/ShowApplyPatchSheetCommand.h"

#include "Commands/CommandSupport.h"
#include "Commands/Patch/ApplyPatchController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void ShowApplyPatchSheetCommand::execute(RepositoryController* controller, const QString& patchPath) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::presentSheet(controller, new ApplyPatchController(controller->document()->gitModule(), patchPath),
                                 CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(controller)));
}

} // namespace krel
