#include "Commands/Remote/Push/PushTag.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/Push/PushTagController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::PushTag {

void execute(SheetHost& host, TagPtr tag, RemotePtr remote)
{
    if (!host.repositoryDocument() || !host.repositoryDocument()->gitModule() || !tag)
        return;
    CommandSupport::presentSheet(host,
                                 new PushTagController(host, host.repositoryDocument()->gitModule(), std::move(tag), std::move(remote)),
                                 CommandSupport::showErrorAndRefresh(host, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(host)));
}

} // namespace krel::PushTag
