#include "Commands/Stash/CreatePartialStash.h"

#include "Commands/CommandSupport.h"
#include "Commands/Stash/CreatePartialStashController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

namespace {

constexpr Subdomain partialStashChanges{Subdomain::revisions, Subdomain::stashes, Subdomain::references,
                                        Subdomain::workingCopy};

} // namespace

void CreatePartialStash::execute(RepositoryController* controller, std::vector<ChangedFile> files) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryStatus())
        return;
    auto* sheet = new CreatePartialStashController(controller->document()->gitModule(), std::move(files),
                                                   controller->document()->repositoryStatus()->changedFiles);
    CommandSupport::presentSheet(controller, sheet,
                                 CommandSupport::showErrorAndRefresh(controller, partialStashChanges,
                                                                     RefreshSelection::keep(),
                                                                     CommandSupport::always(false)));
}

} // namespace krel
