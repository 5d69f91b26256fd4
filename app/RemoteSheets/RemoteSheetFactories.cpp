#include "RemoteSheets/RemoteSheetFactories.h"

#include "Commands/CommandSheets.h"
#include "RemoteSheets/CloneController.h"
#include "RemoteSheets/EditRemoteController.h"
#include "RemoteSheets/FetchWindowController.h"
#include "RemoteSheets/PullWindowController.h"
#include "RemoteSheets/Lfs/GitLfsStatusController.h"
#include "RemoteSheets/Lfs/GitLfsTrackController.h"
#include "RemoteSheets/Lfs/GitLfsTransferController.h"
#include "RemoteSheets/PushMultipleBranchesWindowController.h"
#include "RemoteSheets/PushMultipleTagsController.h"
#include "RemoteSheets/PushTagController.h"
#include "RemoteSheets/PushWindowController.h"

namespace krel {

void installRemoteSheetFactories()
{
    CommandSheets::fetch = [](const FetchSheetInput& input) -> KrelSheetController* {
        return new FetchWindowController(input.repositoryController, input.remote);
    };
    CommandSheets::pull = [](const PullSheetInput& input) -> KrelSheetController* {
        return new PullWindowController(input.repositoryController, input.remoteBranch);
    };
    CommandSheets::push = [](const PushSheetInput& input) -> KrelSheetController* {
        return new PushWindowController(input.repositoryController, input.remote, input.localBranch);
    };
    CommandSheets::editRemote = [](const EditRemoteSheetInput& input) -> KrelSheetController* {
        return new EditRemoteController(input.repositoryController, input.remote);
    };
    CommandSheets::pushTag = [](const PushTagSheetInput& input) -> KrelSheetController* {
        return new PushTagController(input.repositoryController, input.gitModule, input.tag, input.defaultRemote);
    };
    CommandSheets::pushMultipleTags = [](const PushMultipleTagsSheetInput& input) -> KrelSheetController* {
        return new PushMultipleTagsController(input.repositoryController, input.gitModule, input.tags,
                                              input.defaultRemote);
    };
    CommandSheets::pushMultipleBranches = [](const PushMultipleBranchesSheetInput& input) -> KrelSheetController* {
        return new PushMultipleBranchesWindowController(input.repositoryController, input.gitModule, input.remote,
                                                        input.branches, input.remoteBranches);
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
