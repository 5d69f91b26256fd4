/*
 * Fills the CommandSheets hooks with functions that each make a new stash sheet controller from
 * the command's input. Installing makes no controller; one is made at each call of a hook. The
 * result is a bare pointer that nothing here keeps or deletes, so it is the caller's to manage.
 */
#include "StashSheets/StashSheetFactories.h"

#include "Commands/CommandSheets.h"
#include "Git/Commands/Branches/LocalChangesCheckout.h"
#include "StashSheets/ApplyStashController.h"
#include "StashSheets/CreatePartialStashController.h"
#include "StashSheets/RemoveStashController.h"
#include "StashSheets/RenameStashController.h"
#include "StashSheets/StashChangesSheet.h"

namespace krel {

void installStashSheetFactories()
{
    CommandSheets::createStash = [](const CreateStashSheetInput& input) -> KrelSheetController* {
        return new CreateStashController(input.gitModule);
    };
    CommandSheets::saveSnapshot = [](const SaveSnapshotSheetInput& input) -> KrelSheetController* {
        // Stays empty when the input carries no references.
        QString headName;
        if (input.references) {
            const auto& active = input.references->activeBranch();
            // Without an active branch the name is passed as null, and the head's sha is what
            // remains to name the source by.
            headName = LocalChangesCheckout::sourceNameOf(active ? &active->name() : nullptr,
                                                          input.references->headSha());
        }
        return new SaveSnapshotController(input.gitModule, headName);
    };
    CommandSheets::createPartialStash = [](const CreatePartialStashSheetInput& input) -> KrelSheetController* {
        return new CreatePartialStashController(input.gitModule, input.files, input.changedFiles);
    };
    CommandSheets::applyStash = [](const ApplyStashSheetInput& input) -> KrelSheetController* {
        return new ApplyStashController(input.gitModule, input.stash);
    };
    CommandSheets::renameStash = [](const RenameStashSheetInput& input) -> KrelSheetController* {
        return new RenameStashController(input.gitModule, input.stash);
    };
    // Takes several stashes at once, unlike applying and renaming.
    CommandSheets::removeStash = [](const RemoveStashSheetInput& input) -> KrelSheetController* {
        return new RemoveStashController(input.gitModule, input.stashes);
    };
}

} // namespace krel
