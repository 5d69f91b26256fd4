#include "Commands/Stash/RenameStash.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void RenameStash::execute(RepositoryController* controller, StashPtr stash) const
{
    if (!controller || !controller->gitModule() || !stash)
        return;
    QPointer<RepositoryController> target(controller);
    CommandSupport::openSheet(controller, CommandSheets::renameStash,
                              RenameStashSheetInput{controller->gitModule(), std::move(stash)},
                              // A failed rename is shown like every other sheet's failure.
                              CommandSupport::showErrorAndRefresh(target, 0x1c0d, RefreshSelection::keep(),
                                                                  CommandSupport::always(true)));
}

} // namespace krel
