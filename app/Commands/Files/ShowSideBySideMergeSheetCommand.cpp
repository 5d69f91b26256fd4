/*
 * Opens the side-by-side merge sheet for one file, but only when the document has both a git
 * module and a repository status. The callback passed along takes care of the sheet's end: it
 * shows an error and refreshes the working copy, keeping the selection.
 */
#include "Commands/Files/ShowSideBySideMergeSheetCommand.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void ShowSideBySideMergeSheetCommand::execute(RepositoryController* controller, const ChangedFile& file) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryStatus())
        return;
    CommandSupport::openSheet(controller, CommandSheets::sideBySideMerge,
                              SideBySideMergeSheetInput{controller, controller->document()->gitModule(), file},
                              CommandSupport::showErrorAndRefresh(controller,
                                                                  Subdomain::workingCopy,
                                                                  RefreshSelection::keep(), CommandSupport::always(false)));
}

} // namespace krel
