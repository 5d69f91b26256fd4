/*
 * Opens the sheet for pushing several tags, provided the host has a document with a git module;
 * otherwise it returns without showing anything. The sheet takes over the tag list and the remote,
 * and the completion passed beside it handles how it ends.
 */
#include "Commands/Remote/Push/PushMultipleTags.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/Push/PushMultipleTagsController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::PushMultipleTags {

void execute(SheetHost& host, RemotePtr remote, std::vector<TagPtr> tags)
{
    const GitModulePtr& module = host.repositoryDocument() ? host.repositoryDocument()->gitModule() : nullptr;
    if (!module)
        return;
    CommandSupport::presentSheet(
        host, new PushMultipleTagsController(host, module, std::move(tags), std::move(remote)),
        CommandSupport::showErrorAndRefresh(host, Subdomain::all, RefreshSelection::keep(),
                                            CommandSupport::dataFirstWhileListShown(host)));
}

} // namespace krel::PushMultipleTags
