#include "RemoteSheets/RemoteSheetFactories.h"

#include "Commands/CommandSheets.h"
#include "RemoteSheets/CloneController.h"
#include "RemoteSheets/EditRemoteController.h"

namespace krel {

void installRemoteSheetFactories()
{
    CommandSheets::editRemote = [](const EditRemoteSheetInput& input) -> KrelSheetController* {
        return new EditRemoteController(input.repositoryController, input.remote);
    };
    CommandSheets::clone = [](const CloneSheetInput& input) -> KrelSheetController* {
        return new CloneController(input);
    };
}

} // namespace krel
