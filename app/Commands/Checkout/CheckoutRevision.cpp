/*
 * Turns a request to check out a revision or a tag into a sheet. Both execute overloads drop a
 * null argument, wrap the rest as an AnyGitPoint with its commit id and pass it to present, which
 * opens the sheet with handlers that announce the detached HEAD and refresh the listed subdomains.
 */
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

void present(SheetHost& host, const AnyGitPoint& point, const Sha& sha)
{
    // The checkout step dereferences the module, so a host without a document or module gets no
    // sheet.
    if (!host.repositoryDocument() || !host.repositoryDocument()->gitModule())
        return;
    CommandSupport::presentSheet(host, new CheckoutRevisionController(localChangesInputs(host), point, sha),
                                 CommandSupport::announcingSuccess(
                                     host, git::checkout::detachedText(),
                                     CommandSupport::showErrorAndRefresh(host, revisionCheckoutChanges,
                                                                         RefreshSelection::keep(),
                                                                         CommandSupport::always(true))));
}

} // namespace

void execute(SheetHost& host, RevisionPtr revision)
{
    if (revision)
        present(host, AnyGitPoint(revision), revision->sha());
}

void execute(SheetHost& host, TagPtr tag)
{
    // The cast to the GitPoint base picks that alternative of the variant, which makes the
    // controller check out by reference rather than by commit id.
    if (tag)
        present(host, AnyGitPoint(std::shared_ptr<const GitPoint>(tag)), tag->sha());
}

} // namespace krel::CheckoutRevision
