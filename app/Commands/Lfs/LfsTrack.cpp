#include "Commands/Lfs/LfsTrack.h"

#include "Commands/CommandSupport.h"
#include "Commands/Lfs/GitLfsTrackController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void LfsTrack::execute(RepositoryController* controller, const QString& pattern) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::presentSheet(controller, new GitLfsTrackController(controller->document()->gitModule(), pattern),
                                 CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(controller)));
}

} // namespace krel
