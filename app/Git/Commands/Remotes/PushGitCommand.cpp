/*
 * Pushes one local branch and reads from git's error output what became of it. execute checks the
 * operands, has arguments build the command line with the help of refspec, and runs it while LFS
 * progress is followed. It then looks at cancellation, success and failure in that order, setting
 * the monitor's message from the lines git printed.
 */
#include "Git/Commands/Remotes/PushGitCommand.h"

#include "Git/Commands/Remotes/RemoteRun.h"
#include "Runs/Output/GitLfsProgressHandler.h"

using namespace krel;

using krel::ResultError;

namespace {

// The remote branch's name is used only when it lives on the remote being pushed to. For main
// pushed to origin, origin/dev gives refs/heads/main:refs/heads/dev, while fork/dev gives
// refs/heads/main:refs/heads/main.
QString refspec(const Remote& remote, const LocalBranch& localBranch, const RemoteBranch* remoteBranch,
                const std::optional<QString>& remoteBranchName)
{
    if (remoteBranch)
        return localBranch.fullReference() + ":refs/heads/" +
               (remoteBranch->remote() == remote.name() ? remoteBranch->shortName() : localBranch.name());
    if (remoteBranchName)
        return localBranch.fullReference() + ':' + *remoteBranchName;
    // Relies on push.default=upstream from arguments, by which git completes a source without a
    // destination.
    return localBranch.fullReference();
}

} // namespace

QStringList PushGitCommand::arguments(const Remote& remote, const LocalBranch& localBranch,
                                      const RemoteBranch* remoteBranch, const std::optional<QString>& remoteBranchName,
                                      Options options)
{
    // The remote has to come before the refspec, since git reads its first operand as the
    // repository. The options may follow, as git push accepts them after operands.
    QStringList args{QStringLiteral("-c"), QStringLiteral("push.default=upstream"), QStringLiteral("push"),
                     remote.name(), refspec(remote, localBranch, remoteBranch, remoteBranchName)};
    if (options.forceWithLease)
        args << (options.lease ? "--force-with-lease=" + *options.lease : QStringLiteral("--force-with-lease"));
    if (options.tags)
        args << QStringLiteral("--tags");
    if (options.setUpstream)
        args << QStringLiteral("--set-upstream");
    args << QStringLiteral("--verbose") << QStringLiteral("--progress");
    return args;
}

krel::GitResult<std::monostate> PushGitCommand::execute(const GitModule& gitModule, const Remote& remote,
                                                        const LocalBranch& localBranch,
                                                        const RemoteBranch* remoteBranch,
                                                        const std::optional<QString>& remoteBranchName,
                                                        Options options,
                                                        const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // The remote's name and the free destination name are checked before the monitor is touched,
    // so a refused push never shows as started.
    if (auto refused = remoterun::refuseOptionLike({remote.name(), remoteBranchName.value_or(QString())}))
        return *refused;
    krel::ProcessOutputHandler handler(monitor);
    // Has to live until the run is over, as git-lfs writes to the file whose path is passed in the
    // environment.
    krel::GitLfsProgressHandler lfsProgress(monitor); // stops following its file when it goes
    monitor->update(0, QStringLiteral("pushing…"), krel::JobMonitorState::inProgress);
    const auto response =
        remoterun::run(gitModule.path(), arguments(remote, localBranch, remoteBranch, remoteBranchName, options),
                       {{QStringLiteral("GIT_LFS_PROGRESS"), lfsProgress.tempProgressFile()}}, handler);
    if (monitor->isCanceled())
        return ResultError(ResultError::Kind::canceled);
    const QString stderrText = handler.stderrText();
    if (response.ok()) {
        // Both lines are on the error output, where git push reports. "updating local tracking ref
        // 'refs/remotes/origin/main'" becomes "Updated 'origin/main'".
        if (remoterun::firstCapture(stderrText, QStringLiteral("^(Everything up-to-date)$")))
            monitor->succeed(QStringLiteral("Everything is up-to-date"));
        else if (const auto tracking =
                     remoterun::firstCapture(stderrText, QStringLiteral("^updating local tracking ref 'refs/remotes/(.+)'$")))
            monitor->succeed("Updated '" + *tracking + "'");
        return std::monostate{};
    }
    if (!remoterun::isExitFailure(response.error()))
        return response.error();
    // A rejection is named even when another line also names an unknown host.
    if (const auto rejected = remoterun::firstCapture(stderrText, QStringLiteral(R"(^ ! \[rejected\]\s+(.+) -> .+$)")))
        monitor->fail(*rejected + " rejected");
    else
        monitor->fail(remoterun::failureMessage(stderrText, QStringLiteral("Push failed")));
    // The full output is only the fallback; connectionErrorOr gets the error text to look at
    // first.
    return remoterun::connectionErrorOr(stderrText,
                                        ResultError(ResultError::Kind::gitCallbackUnknownError, handler.fullOutput()));
}
