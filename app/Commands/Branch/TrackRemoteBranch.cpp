#include "Commands/Branch/TrackRemoteBranch.h"

#include "Commands/Branch/TrackRemoteBranchController.h"
#include "Commands/CommandSupport.h"
#include "Commands/LocalChangesInputs.h"
#include "Git/Commands/Checkout/Checkout.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void TrackRemoteBranch::execute(RepositoryController* controller, RemoteBranchPtr remoteBranch) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryStatus() || !controller->document()->repositoryData()
        || !remoteBranch)
        return;
    CommandSupport::presentSheet(
        controller, new TrackRemoteBranchController(localChangesInputs(*controller), std::move(remoteBranch)),
        CommandSupport::announcingSuccess(
            controller,
            [](KrelSheetController& ended) {
                return git::checkout::switchedText(static_cast<LocalChangesSheet&>(ended).targetName());
            },
            CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::head(),
                                                CommandSupport::dataFirstWhileListShown(controller))));
}

} // namespace krel
