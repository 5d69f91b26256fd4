#include "Commands/Checkout/CheckoutRevision.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void CheckoutRevision::execute(RepositoryController* controller, RevisionPtr revision) const
{
    if (!controller || !controller->gitModule() || !revision)
        return;
    CheckoutRevisionSheetInput input{controller->gitModule(), std::move(revision),
                                     CommandSupport::submodulesToUpdate(*controller),
                                     CommandSupport::isWorkingDirectoryDirty(*controller),
                                     controller->repositoryData() ? controller->repositoryData()->references : nullptr};
    CommandSupport::openSheet(controller, CommandSheets::checkoutRevision, input,
                              CommandSupport::showErrorAndRefresh(controller, 0x7c39, RefreshSelection::keep(),
                                                                  CommandSupport::always(true)));
}

} // namespace krel
