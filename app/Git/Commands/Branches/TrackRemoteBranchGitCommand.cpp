/*
 * Builds one "git checkout" that creates a branch, sets its upstream and switches to it, then
 * hands it to the run shared by the new-branch commands.
 */
#include "Git/Commands/Branches/TrackRemoteBranchGitCommand.h"

#include "Git/Commands/Branches/NewBranchRun.h"

krel::GitResult<std::monostate> TrackRemoteBranchGitCommand::execute(const GitModule& gitModule, const QString& name,
                                                                     const QString& remoteBranch, bool force,
                                                                     const std::shared_ptr<krel::JobMonitor>& monitor)
{
    QStringList arguments{QStringLiteral("checkout"), QStringLiteral("--track")};
    if (force)
        arguments << QStringLiteral("--force");
    // "-b" takes the very next argument as the new name, so the start point has to follow it: "-b
    // feature origin/feature --".
    arguments << QStringLiteral("-b") << name << remoteBranch << QStringLiteral("--");
    return runNewBranchCommand(gitModule, arguments, monitor);
}
