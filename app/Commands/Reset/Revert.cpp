#include "Commands/Reset/Revert.h"

#include "Commands/CommandSupport.h"
#include "Commands/Reset/RevertController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void Revert::execute(RepositoryController* controller, const RevisionRow& row) const
{
    if (!controller || !controller->document()->gitModule() || !row.header)
        return;
    auto* sheet = new RevertController(controller->document()->gitModule(), std::make_shared<const Revision>(row.sha, *row.header),
                                       row.parents, CommandSupport::submodulesToUpdate(*controller));
    CommandSupport::presentSheet(controller, sheet,
                                 CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(controller)));
}

} // namespace krel
