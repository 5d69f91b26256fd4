#include "Commands/Checkout/CheckoutRevision.h"

#include "Commands/Checkout/CheckoutRevisionController.h"
#include "Commands/CommandSupport.h"
#include "Commands/LocalChangesInputs.h"
#include "Git/Commands/Checkout/Checkout.h"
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
    const Sha sha = revision->sha();
    CommandSupport::presentSheet(controller,
                                 new CheckoutRevisionController(localChangesInputs(*controller), AnyGitPoint(revision), sha),
                                 CommandSupport::announcingSuccess(
                                     controller, git::checkout::detachedText(),
                                     CommandSupport::showErrorAndRefresh(controller, revisionCheckoutChanges,
                                                                         RefreshSelection::keep(),
                                                                         CommandSupport::always(true))));
}

} // namespace krel
