#include "Commands/Reference/PushMultipleBranches.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/Push/PushMultipleBranchesWindowController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void PushMultipleBranches::execute(RepositoryController* controller, RemotePtr remote,
                                   std::vector<LocalBranchPtr> branches) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData() || !remote)
        return;
    const auto& references = controller->document()->repositoryData()->references;
    CommandSupport::presentSheet(controller,
                                 new PushMultipleBranchesWindowController(
                                     controller, controller->document()->gitModule(), std::move(remote), std::move(branches),
                                     references ? references->remoteBranches() : QList<RemoteBranchPtr>()),
                                 [](KrelSheetController&) {});
}

} // namespace krel
