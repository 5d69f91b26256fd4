#include "Commands/Checkout/CheckoutRevision.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

namespace {

constexpr Subdomain revisionCheckoutChanges{Subdomain::head, Subdomain::stashes, Subdomain::submodules,
                                            Subdomain::worktrees, Subdomain::references, Subdomain::workingCopy};

} // namespace

void CheckoutRevision::execute(RepositoryController* controller, RevisionPtr revision) const
{
    if (!controller || !controller->document()->gitModule() || !revision)
        return;
    CheckoutRevisionSheetInput input{controller->document()->gitModule(), std::move(revision),
                                     CommandSupport::submodulesToUpdate(*controller),
                                     CommandSupport::isWorkingDirectoryDirty(*controller),
                                     controller->document()->repositoryData() ? controller->document()->repositoryData()->references : nullptr};
    CommandSupport::openSheet(controller, CommandSheets::checkoutRevision, input,
                              CommandSupport::showErrorAndRefresh(controller, revisionCheckoutChanges,
                                                                  RefreshSelection::keep(),
                                                                  CommandSupport::always(true)));
}

} // namespace krel
