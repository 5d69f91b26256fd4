#include "Commands/Remote/Push/PushMultipleTags.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/Push/PushMultipleTagsController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void PushMultipleTags::execute(RepositoryController* controller, RemotePtr remote, std::vector<TagPtr> tags) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::presentSheet(
        controller, new PushMultipleTagsController(controller, controller->document()->gitModule(), std::move(tags), std::move(remote)),
        CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::keep(),
                                            CommandSupport::dataFirstWhileListShown(controller)));
}

} // namespace krel
