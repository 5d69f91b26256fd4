/*
 * Flips a remote's setting for automatic fetching in the ordered queue of git changes, then has
 * everything refreshed.
 */
#include "Commands/Remote/DisableAutomaticFetch.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Remotes/Remotes.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::DisableAutomaticFetch {

void execute(SheetHost& host, RemotePtr remote)
{
    if (!host.repositoryDocument() || !host.repositoryDocument()->gitModule() || !remote)
        return;
    CommandSupport::runGitInOrder(
        host,
        [module = host.repositoryDocument()->gitModule(), remote] {
            // The new value is the opposite of the one the remote object holds: fetching disabled
            // there means false is written, which enables it.
            return git::remotes::setAutomaticFetchDisabled(*module, *remote, !remote->disableImplicitFetch());
        },
        Subdomain::all, CommandSupport::dataFirstWhileListShown(host));
}

} // namespace krel::DisableAutomaticFetch
