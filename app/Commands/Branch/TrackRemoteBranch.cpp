#include "Commands/Branch/TrackRemoteBranch.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void TrackRemoteBranch::execute(RepositoryController* controller, RemoteBranchPtr remoteBranch) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryStatus() || !controller->document()->repositoryData()
        || !remoteBranch)
        return;
    TrackRemoteBranchSheetInput input{controller->document()->gitModule(), std::move(remoteBranch),
                                      CommandSupport::submodulesToUpdate(*controller),
                                      CommandSupport::isWorkingDirectoryDirty(*controller),
                                      controller->document()->repositoryData()->references};
    CommandSupport::openSheet(controller, CommandSheets::trackRemoteBranch, input,
                              CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::head(),
                                                                  CommandSupport::dataFirstWhileListShown(controller)));
}

} // namespace krel
