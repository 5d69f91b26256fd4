/*
 * Pushes one given refspec to a remote through PushRun, after checking that neither operand looks
 * like an option.
 */
#include "Git/Commands/Remotes/PushRefspecGitCommand.h"

#include "Git/Commands/Remotes/PushRun.h"
#include "Git/Commands/Remotes/RemoteRun.h"

using namespace krel;

krel::GitResult<std::monostate> PushRefspecGitCommand::execute(const GitModule& gitModule, const Remote& remote,
                                                               const QString& refspec,
                                                               const std::shared_ptr<krel::JobMonitor>& monitor)
{
    if (auto refused = remoterun::refuseOptionLike({remote.name(), refspec}))
        return *refused;
    // The refspec is not rewritten, so a leading "+" still forces and an empty source still
    // deletes the destination.
    const QStringList args{QStringLiteral("push"), remote.name(), refspec, QStringLiteral("--progress"),
                           QStringLiteral("--verbose")};
    return PushRun{"Pushed " + refspec}.execute(gitModule, args, monitor);
}
