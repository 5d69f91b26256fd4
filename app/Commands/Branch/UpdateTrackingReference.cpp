/*
 * Runs the upstream change directly, without a sheet, as one git command queued through
 * CommandSupport, followed by a refresh.
 */
#include "Commands/Branch/UpdateTrackingReference.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Branches/Branches.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::UpdateTrackingReference {

void execute(SheetHost& host, LocalBranchPtr branch, RemoteBranchPtr upstream)
{
    if (!host.repositoryDocument() || !host.repositoryDocument()->gitModule() || !branch)
        return;
    // The module, the name and the upstream are captured by value, so the work doesn't go back to
    // the document. A null upstream is a valid request and means removal.
    CommandSupport::runGitInOrder(
        host,
        [module = host.repositoryDocument()->gitModule(), name = branch->name(),
         upstream]() -> GitResult<std::monostate> {
            if (upstream)
                return git::branches::setUpstream(*module, name, upstream->fullReference(), nullptr);
            return git::branches::unsetUpstream(*module, name);
        },
        Subdomain::all, CommandSupport::dataFirstWhileListShown(host));
}

} // namespace krel::UpdateTrackingReference
