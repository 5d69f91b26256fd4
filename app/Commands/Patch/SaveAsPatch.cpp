/*
 * Opens the sheet that saves one commit or a range as a patch. The first revision is the
 * destination and the second, if present, the source; further ones are ignored. Errors go to the
 * host's error display.
 */
#include "Commands/Patch/SaveAsPatch.h"

#include "Commands/CommandSupport.h"
#include "Commands/Patch/SaveAsPatchController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::SaveAsPatch {

void execute(SheetHost& host, const std::vector<RevisionPtr>& revisions)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || revisions.empty() || !revisions.front())
        return;
    std::optional<Sha> src;
    if (revisions.size() >= 2 && revisions[1])
        src = revisions[1]->sha();
    CommandSupport::presentSheet(host, new SaveAsPatchController(document->gitModule(), revisions.front(), src),
                                 CommandSupport::showError(host));
}

} // namespace krel::SaveAsPatch
