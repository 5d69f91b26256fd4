#include "Commands/Checkout/CheckoutRevision.h"

#include "Commands/Checkout/CheckoutRevisionController.h"
#include "Commands/CommandSupport.h"
#include "Commands/LocalChangesInputs.h"
#include "Git/Commands/Checkout/Checkout.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::CheckoutRevision {

namespace {

constexpr Subdomain revisionCheckoutChanges{Subdomain::head, Subdomain::stashes, Subdomain::submodules,
                                            Subdomain::worktrees, Subdomain::references, Subdomain::workingCopy};

} // namespace

void execute(SheetHost& host, RevisionPtr revision)
{
    if (!host.repositoryDocument() || !host.repositoryDocument()->gitModule() || !revision)
        return;
    const Sha sha = revision->sha();
    CommandSupport::presentSheet(host,
                                 new CheckoutRevisionController(localChangesInputs(host), AnyGitPoint(revision), sha),
                                 CommandSupport::announcingSuccess(
                                     host, git::checkout::detachedText(),
                                     CommandSupport::showErrorAndRefresh(host, revisionCheckoutChanges,
                                                                         RefreshSelection::keep(),
                                                                         CommandSupport::always(true))));
}

} // namespace krel::CheckoutRevision
