/*
 * Force-pushes one revision to a branch of a remote, guarded by a lease, and leaves the run and
 * its reporting to PushRun.
 */
#include "Git/Commands/Remotes/PushBranchGitCommand.h"

#include "Git/Commands/Remotes/PushRun.h"
#include "Git/Commands/Remotes/RemoteRun.h"

using namespace krel;

krel::GitResult<std::monostate> PushBranchGitCommand::execute(const GitModule& gitModule,
                                                              const RemoteBranch& remoteBranch, const QString& source,
                                                              const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // Both strings begin an argument of their own, where a leading dash would make git read an
    // option. The branch's short name needs no such check, as it follows "refs/heads/" within its
    // argument.
    if (auto refused = remoterun::refuseOptionLike({remoteBranch.remote(), source}))
        return *refused;
    const QStringList args{QStringLiteral("push"),
                           remoteBranch.remote(),
                           source + ":refs/heads/" + remoteBranch.shortName(),
                           QStringLiteral("--force-with-lease"),
                           QStringLiteral("--verbose"),
                           QStringLiteral("--progress")};
    return PushRun{QStringLiteral("everything is up to date")}.execute(gitModule, args, monitor);
}
