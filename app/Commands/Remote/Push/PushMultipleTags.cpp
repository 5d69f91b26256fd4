#include "Commands/Remote/Push/PushMultipleTags.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/Push/PushMultipleTagsController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::PushMultipleTags {

void execute(SheetHost& host, RemotePtr remote, std::vector<TagPtr> tags)
{
    if (!host.repositoryDocument() || !host.repositoryDocument()->gitModule())
        return;
    CommandSupport::presentSheet(
        host, new PushMultipleTagsController(host, host.repositoryDocument()->gitModule(), std::move(tags), std::move(remote)),
        CommandSupport::showErrorAndRefresh(host, Subdomain::all, RefreshSelection::keep(),
                                            CommandSupport::dataFirstWhileListShown(host)));
}

} // namespace krel::PushMultipleTags
