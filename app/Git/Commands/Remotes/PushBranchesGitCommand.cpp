/*
 * Pushes a list of local branches to one remote in a single git call and leaves the run and its
 * reporting to PushRun.
 */
#include "Git/Commands/Remotes/PushBranchesGitCommand.h"

#include "Git/Commands/Remotes/PushRun.h"
#include "Git/Commands/Remotes/RemoteRun.h"

using namespace krel;

krel::GitResult<std::monostate> PushBranchesGitCommand::execute(const GitModule& gitModule, const Remote& remote,
                                                                const QList<LocalBranch>& branches,
                                                                const std::shared_ptr<krel::JobMonitor>& monitor)
{
    if (auto refused = remoterun::refuseOptionLike({remote.name()}))
        return *refused;
    // Each branch is given as a source without a destination. With an empty list only the remote
    // is named, and git chooses what to push from its configuration.
    QStringList args{QStringLiteral("push"), remote.name()};
    for (const LocalBranch& branch : branches)
        args << branch.fullReference();
    args << QStringLiteral("--set-upstream") << QStringLiteral("--atomic") << QStringLiteral("--verbose")
         << QStringLiteral("--progress");
    return PushRun{QStringLiteral("everything is up to date"), PushRun::Failure::wholeOutput}.execute(gitModule, args,
                                                                                                     monitor);
}
