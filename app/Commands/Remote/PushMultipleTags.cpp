/*
 * Opens the sheet that pushes several tags to one remote, handing it the repository, the remote
 * and the tags, with a completion that shows an error and refreshes; without a controller or
 * repository it does nothing.
 */
#include "Commands/Remote/PushMultipleTags.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void PushMultipleTags::execute(RepositoryController* controller, RemotePtr remote, std::vector<TagPtr> tags) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::openSheet(
        controller, CommandSheets::pushMultipleTags,
        PushMultipleTagsSheetInput{controller, controller->document()->gitModule(), std::move(remote), std::move(tags)},
        CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::keep(),
                                            CommandSupport::dataFirstWhileListShown(controller)));
}

} // namespace krel
