#include "Commands/Lfs/LfsPull.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void LfsPull::execute(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::openSheet(controller, CommandSheets::lfsPull, LfsSheetInput{controller->document()->gitModule()},
                              CommandSupport::showError(controller));
}

} // namespace krel
