/*
 * Opens the cherry-pick sheet through the CommandSheets::cherryPick hook, handing it one input
 * value; without a controller, a repository or commits it does nothing.
 */
#include "Commands/Branch/CherryPick.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void CherryPick::execute(RepositoryController* controller, std::vector<RevisionPtr> revisions,
                         std::vector<Sha> firstRevisionParents) const
{
    if (!controller || !controller->gitModule() || revisions.empty())
        return;
    // Worked out before the input is built, because the parents are moved into it and could no
    // longer be counted afterwards.
    const bool isMerge = firstRevisionParents.size() > 1;
    CherryPickSheetInput input{controller->gitModule(), std::move(revisions), std::move(firstRevisionParents), isMerge,
                               CommandSupport::submodulesToUpdate(*controller)};
    CommandSupport::openSheet(controller, CommandSheets::cherryPick, input,
                              CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::keep(),
                                                                  CommandSupport::dataFirstWhileListShown(controller)));
}

} // namespace krel
