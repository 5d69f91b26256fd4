/*
 * Opens a sheet with the details of one tag. Without a document, a git module or a tag it returns
 * before creating anything, and the callback it passes along does nothing.
 */
#include "RevisionDetails/TagDetails/ShowTagDetails.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "RevisionDetails/TagDetails/TagDetailsController.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::ShowTagDetails {

void execute(SheetHost& host, std::shared_ptr<const Tag> tag)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !tag)
        return;
    CommandSupport::presentSheet(host, new TagDetailsController(document->gitModule(), std::move(tag)),
                                 [](KrelSheetController&) {});
}

} // namespace krel::ShowTagDetails
