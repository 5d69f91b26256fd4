/*
 * Chooses between `git branch` and a single `git checkout -b`, and leaves running it and reading
 * the outcome to runNewBranchCommand.
 */
#include "Git/Commands/Branches/CreateBranchGitCommand.h"

#include "Git/Commands/Branches/NewBranchRun.h"

krel::GitResult<std::monostate> CreateBranchGitCommand::execute(const GitModule& gitModule, const QString& name,
                                                                const QString& startPoint, bool checkout, bool force,
                                                                const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // `force` is ignored on this path, since nothing in the working tree changes.
    if (!checkout)
        return runNewBranchCommand(gitModule,
                                   {QStringLiteral("branch"), QStringLiteral("--no-track"),
                                    QStringLiteral("--end-of-options"), name, startPoint},
                                   monitor);
    // "-b" takes its value whatever it looks like; "--" keeps the start point from being a path.
    QStringList arguments{QStringLiteral("checkout"), QStringLiteral("--no-track")};
    // `--force` discards local changes but does not turn `-b` into `-B`: a name that exists still
    // makes git fail.
    if (force)
        arguments << QStringLiteral("--force");
    arguments << QStringLiteral("-b") << name << startPoint << QStringLiteral("--");
    return runNewBranchCommand(gitModule, arguments, monitor);
}
