/*
 * Opens the LFS transfer sheet in its pull form, and does nothing without a document or module,
 * because the sheet's constructor reads the module through the document unchecked.
 */
#include "Commands/Lfs/LfsPull.h"

#include "Commands/CommandSupport.h"
#include "Commands/Lfs/GitLfsTransferController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::LfsPull {

void execute(SheetHost& host)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    CommandSupport::presentSheet(host, new GitLfsTransferController(GitLfsTransferController::Kind::pull, host),
                                 CommandSupport::showError(host));
}

} // namespace krel::LfsPull
