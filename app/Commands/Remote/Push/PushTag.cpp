/*
 * Opens the sheet for pushing one tag. Without a document, a git module or a tag it returns
 * silently; the remote may be null, since it is handed on just as the default for the sheet's
 * pop-up.
 */
#include "Commands/Remote/Push/PushTag.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/Push/PushTagController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::PushTag {

void execute(SheetHost& host, TagPtr tag, RemotePtr remote)
{
    const GitModulePtr& module = host.repositoryDocument() ? host.repositoryDocument()->gitModule() : nullptr;
    if (!module || !tag)
        return;
    CommandSupport::presentSheet(host, new PushTagController(host, module, std::move(tag), std::move(remote)),
                                 CommandSupport::showErrorAndRefresh(host, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(host)));
}

} // namespace krel::PushTag
