#include "Merger/ShowSideBySideMergeSheetCommand.h"

#include "Commands/CommandSupport.h"
#include "Merger/SideBySideMergeController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void ShowSideBySideMergeSheetCommand::execute(RepositoryController* controller, const ChangedFile& file) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryStatus())
        return;
    CommandSupport::presentSheet(controller,
                                 new SideBySideMergeController(controller, controller->document()->gitModule(), file,
                                                               controller->document()->repositoryStatus()->repositoryState),
                                 CommandSupport::showErrorAndRefresh(controller, Subdomain::workingCopy,
                                                                     RefreshSelection::keep(), CommandSupport::always(false)));
}

} // namespace krel
