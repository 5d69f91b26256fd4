#include "RemoteSheets/RemoteSheetFactories.h"

#include "Commands/CommandSheets.h"
#include "RemoteSheets/CloneController.h"
#include "RemoteSheets/EditRemoteController.h"
#include "RemoteSheets/Lfs/GitLfsStatusController.h"
#include "RemoteSheets/Lfs/GitLfsTrackController.h"
#include "RemoteSheets/Lfs/GitLfsTransferController.h"

namespace krel {

void installRemoteSheetFactories()
{
    CommandSheets::editRemote = [](const EditRemoteSheetInput& input) -> KrelSheetController* {
        return new EditRemoteController(input.repositoryController, input.remote);
    };
    CommandSheets::clone = [](const CloneSheetInput& input) -> KrelSheetController* {
        return new CloneController(input);
    };
    CommandSheets::lfsPull = [](const LfsSheetInput& input) -> KrelSheetController* {
        return new GitLfsTransferController(GitLfsTransferController::Kind::pull, input.gitModule);
    };
    CommandSheets::lfsFetch = [](const LfsSheetInput& input) -> KrelSheetController* {
        return new GitLfsTransferController(GitLfsTransferController::Kind::fetch, input.gitModule);
    };
    CommandSheets::lfsStatus = [](const LfsSheetInput& input) -> KrelSheetController* {
        return new GitLfsStatusController(input.gitModule);
    };
    CommandSheets::lfsTrack = [](const LfsTrackSheetInput& input) -> KrelSheetController* {
        return new GitLfsTrackController(input.gitModule, input.pattern);
    };
}

} // namespace krel
