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
                              [target](KrelSheetController&) {
                                  if (target)
                                      CommandSupport::refresh(target, 0x1c0d, RefreshSelection::keep(), true);
                              });
}

} // namespace krel
