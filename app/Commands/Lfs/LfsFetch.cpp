#include "Commands/Lfs/LfsFetch.h"

#include "Commands/CommandSupport.h"
#include "Commands/Lfs/GitLfsTransferController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void LfsFetch::execute(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::presentSheet(
        controller, new GitLfsTransferController(GitLfsTransferController::Kind::fetch, controller->document()->gitModule()),
        CommandSupport::showError(controller));
}

} // namespace krel
