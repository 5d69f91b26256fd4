#include "Commands/Stash/ApplyStash.h"

#include "Commands/CommandSupport.h"
#include "Commands/Stash/ApplyStashController.h"
#include "RepositoryTab/RepositoryController.h"
#include "Git/Commands/Stashes/ApplyStash.h"

namespace krel {

namespace {

constexpr Subdomain appliedBits{Subdomain::head, Subdomain::revisions, Subdomain::stashes, Subdomain::references,
                                Subdomain::workingCopy};

} // namespace

void ApplyStash::execute(RepositoryController* controller, StashPtr stash, bool direct) const
{
    if (!controller || !controller->document()->gitModule() || !stash || !CommandSupport::tabOf(controller))
        return;
    if (!direct) {
        CommandSupport::presentSheet(controller, new ApplyStashController(controller->document()->gitModule(), stash),
                                     CommandSupport::showErrorAndRefresh(controller, appliedBits, RefreshSelection::keep(),
                                                                         CommandSupport::always(true)));
        return;
    }
    CommandSupport::scheduleJob(
        controller, "Apply stash '" + StashRevision::displayText(stash->header().message) + "'",
        [module = controller->document()->gitModule(), stash](const std::shared_ptr<JobMonitor>& monitor) {
            // By id: the list may have moved since it was read, and "stash@{N}" with it.
            return git::stashes::applyStash(*module, stash->sha().hexString(), false, monitor);
        },
        CommandSupport::showFailureAndRefresh(appliedBits, RefreshSelection::keep(), true));
}

} // namespace krel
