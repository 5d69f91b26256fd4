/*
 * Sets the CommandSheets::interactiveRebase hook to a function that builds a new
 * RebaseInteractiveController from the command's input, returned as a raw pointer.
 */
#include "BranchSheets/BranchSheetFactories.h"

#include "BranchSheets/InteractiveRebase/RebaseInteractiveController.h"
#include "Commands/CommandSheets.h"

namespace krel {

void installBranchSheetFactories()
{
    CommandSheets::interactiveRebase = [](const InteractiveRebaseSheetInput& input) -> KrelSheetController* {
        return new RebaseInteractiveController(input);
    };
}

} // namespace krel
