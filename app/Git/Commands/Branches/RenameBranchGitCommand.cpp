/*
 * Renames a branch locally or on a remote and sets a branch's upstream. The two local operations
 * share runBranch, which classifies git's failure. The remote rename is a push, because git has no
 * rename for remote branches: the new name is made and the old one deleted in the same push.
 */
#include "Git/Commands/Branches/RenameBranchGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Remotes/PushRun.h"
#include "Git/Commands/Remotes/RemoteRun.h"
#include "Models/GitFailure.h"

namespace {

// Git's output goes to the monitor, and success carries no value. The run is in English, so the
// text handed to the classification does not depend on the user's language.
krel::GitResult<std::monostate> runBranch(const GitModule& gitModule, const QStringList& arguments,
                                          const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const auto response = runInModuleInEnglish(gitModule, arguments, std::nullopt, {.monitor = monitor});
    if (!response.ok())
        return krel::GitFailure::classify(response.error());
    return std::monostate();
}

} // namespace

krel::GitResult<std::monostate> RenameBranchGitCommand::execute(const GitModule& gitModule, const QString& oldName,
                                                                const QString& newName,
                                                                const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // The lower-case `-m` makes git fail when `newName` is taken, instead of replacing that
    // branch.
    return runBranch(gitModule,
                     {QStringLiteral("branch"), QStringLiteral("-m"), QStringLiteral("--end-of-options"), oldName,
                      newName},
                     monitor);
}

krel::GitResult<std::monostate> RenameBranchGitCommand::renameOnRemote(const GitModule& gitModule,
                                                                       const QString& remote, const QString& oldName,
                                                                       const Sha& sha, const QString& newName,
                                                                       const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // Checked before the push is put together, so a refused remote name starts no git run.
    if (auto refused = remoterun::refuseOptionLike({remote}))
        return *refused;
    const QString oldReference = "refs/heads/" + oldName;
    // Renaming `x` to `y` at commit S sends `S:refs/heads/y` and the deletion `:refs/heads/x`. The
    // lease names `x` and S, so git refuses if `x` has moved on the remote; without `--atomic` the
    // new branch could then be left beside the old one.
    const QStringList arguments{QStringLiteral("push"),
                                QStringLiteral("--atomic"),
                                "--force-with-lease=" + oldReference + ":" + sha.hexString(),
                                QStringLiteral("--progress"),
                                QStringLiteral("--end-of-options"),
                                remote,
                                sha.hexString() + ":refs/heads/" + newName,
                                ":" + oldReference};
    return PushRun{QStringLiteral("Renamed")}.execute(gitModule, arguments, monitor);
}

krel::GitResult<std::monostate> RenameBranchGitCommand::setUpstream(const GitModule& gitModule, const QString& branch,
                                                                    const QString& upstreamFullReference,
                                                                    const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // `--set-upstream-to` takes the argument right after it as its value; moving
    // `--end-of-options` between the two would break the command.
    return runBranch(gitModule,
                     {QStringLiteral("branch"), QStringLiteral("--set-upstream-to"), upstreamFullReference,
                      QStringLiteral("--end-of-options"), branch},
                     monitor);
}
