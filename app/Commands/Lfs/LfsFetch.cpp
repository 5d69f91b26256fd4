#include "Commands/Lfs/LfsFetch.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void LfsFetch::execute(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::openSheet(controller, CommandSheets::lfsFetch, LfsSheetInput{controller->document()->gitModule()},
                              CommandSupport::showError(controller));
}

} // namespace krel
