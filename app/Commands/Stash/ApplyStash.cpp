/*
 * Starts applying a stash in one of two ways: through a sheet, where the user may also choose to
 * delete the stash, or as a job scheduled straight away. Both end in a refresh of the same data
 * with the selection kept.
 */
#include "Commands/Stash/ApplyStash.h"

#include "Commands/CommandSupport.h"
#include "Commands/Stash/ApplyStashController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Git/Commands/Stashes/ApplyStash.h"

namespace krel::ApplyStash {

namespace {

// Shared by both paths. An apply changes files, and the sheet's optional delete shortens the stash
// list, so both the working copy and the stashes are read again.
constexpr Subdomain appliedBits{Subdomain::head, Subdomain::revisions, Subdomain::stashes, Subdomain::references,
                                Subdomain::workingCopy};

} // namespace

void execute(SheetHost& host, StashPtr stash, bool direct)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !stash || !host.sheetParent())
        return;
    if (!direct) {
        CommandSupport::presentSheet(host, new ApplyStashController(document->gitModule(), stash),
                                     CommandSupport::showErrorAndRefresh(host, appliedBits, RefreshSelection::keep(),
                                                                         CommandSupport::always(true)));
        return;
    }
    // The `false` given to applyStash is the argument the sheet fills from its delete checkbox, so
    // this path does not pop. Module and stash are captured by value because the job outlives this
    // call.
    CommandSupport::scheduleJob(
        host, "Apply stash '" + StashRevision::displayText(stash->header().message) + "'",
        [module = document->gitModule(), stash](const std::shared_ptr<JobMonitor>& monitor) {
            // By id: the list may have moved since it was read, and "stash@{N}" with it.
            return git::stashes::applyStash(*module, stash->sha().hexString(), false, monitor);
        },
        CommandSupport::showFailureAndRefresh(appliedBits, RefreshSelection::keep(), true));
}

} // namespace krel::ApplyStash
