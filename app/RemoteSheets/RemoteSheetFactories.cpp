/*
 * Fills the CommandSheets::clone hook with a function that builds a new CloneController on each
 * call.
 */
#include "RemoteSheets/RemoteSheetFactories.h"

#include "Commands/CommandSheets.h"
#include "RemoteSheets/CloneController.h"

namespace krel {

void installRemoteSheetFactories()
{
    CommandSheets::clone = [](const CloneSheetInput& input) -> KrelSheetController* {
        return new CloneController(input);
    };
}

} // namespace krel
