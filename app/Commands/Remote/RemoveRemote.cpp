#include "Commands/Remote/RemoveRemote.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Remotes/Remotes.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

namespace krel::RemoveRemote {

namespace {

constexpr Subdomain remoteRemovalChanges{Subdomain::remotes, Subdomain::revisions, Subdomain::references};

} // namespace

void execute(SheetHost& host, RemotePtr remote)
{
    if (!host.repositoryDocument() || !host.repositoryDocument()->gitModule() || !remote)
        return;
    CommandSupport::confirm(host, QStringLiteral("removeRemoteAlert"),
                            "Are you sure you want to delete reference to remote '" + remote->name() + "'?",
                            "Its remote-tracking branches go with it; the repository it names stays as it is.",
                            QObject::tr("Delete"),
                            [target = WeakSheetHost(host), remote] {
                                SheetHost* host = target.get();
                                if (!host)
                                    return;
                                CommandSupport::runGitInOrder(
                                    *host,
                                    [module = host->repositoryDocument()->gitModule(), remote] {
                                        return git::remotes::remove(*module, *remote);
                                    },
                                    remoteRemovalChanges, CommandSupport::always(true));
                            });
}

} // namespace krel::RemoveRemote
