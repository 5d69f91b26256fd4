#include "Commands/Lfs/LfsPull.h"

#include "Commands/CommandSupport.h"
#include "Commands/Lfs/GitLfsTransferController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void LfsPull::execute(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::presentSheet(
        controller, new GitLfsTransferController(GitLfsTransferController::Kind::pull, controller->document()->gitModule()),
        CommandSupport::showError(controller));
}

} // namespace krel
