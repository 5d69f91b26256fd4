#include "Commands/Remote/RemoveRemote.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "Git/Commands/Remotes/Remotes.h"

#include <QPointer>

namespace krel {

namespace {

constexpr Subdomain remoteRemovalChanges{Subdomain::remotes, Subdomain::revisions, Subdomain::references};

} // namespace

void RemoveRemote::execute(RepositoryController* controller, RemotePtr remote) const
{
    if (!controller || !controller->document()->gitModule() || !remote)
        return;
    QPointer<RepositoryController> target(controller);
    CommandSupport::confirm(controller, QStringLiteral("removeRemoteAlert"),
                            "Are you sure you want to delete reference to remote '" + remote->name() + "'?",
                            "Do you want to delete '" + remote->name() + "'?", QObject::tr("Delete"), [target, remote] {
                                if (!target)
                                    return;
                                CommandSupport::runGitInOrder(
                                    target,
                                    [module = target->document()->gitModule(), remote] {
                                        return git::remotes::remove(*module, *remote);
                                    },
                                    remoteRemovalChanges, CommandSupport::always(true));
                            });
}

} // namespace krel
