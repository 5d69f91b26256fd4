#include "Commands/Stash/CreatePartialStash.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

namespace {

constexpr Subdomain partialStashChanges{Subdomain::revisions, Subdomain::stashes, Subdomain::references,
                                        Subdomain::workingCopy};

} // namespace

void CreatePartialStash::execute(RepositoryController* controller, std::vector<ChangedFile> files) const
{
    if (!controller || !controller->gitModule() || !controller->repositoryStatus())
        return;
    CreatePartialStashSheetInput input{controller->gitModule(), std::move(files),
                                       controller->repositoryStatus()->changedFiles};
    CommandSupport::openSheet(controller, CommandSheets::createPartialStash, input,
                              CommandSupport::showErrorAndRefresh(controller, partialStashChanges,
                                                                  RefreshSelection::keep(),
                                                                  CommandSupport::always(false)));
}

} // namespace krel
