/*
 * Turns a sync action into a git run on the checked-out branch. Rebase and reset build their own
 * command lines around the remote branch's commit id, and merge is delegated with the branch
 * itself. A reset first asks the status code about tracked changes and reports its outcome on the
 * monitor; the other two return the result of their run as it is.
 */
#include "Git/Commands/Branches/SyncBranchGitCommand.h"

#include "Git/Commands/Merge/MergeGitCommand.h"
#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/Commands/Signing.h"

using krel::ResultError;

namespace {

krel::GitResult<std::monostate> reset(const GitModule& gitModule, const Sha& sha,
                                      const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const auto dirty = git::status::hasTrackedChanges(gitModule);
    // An unknown state is treated like a dirty one: without a definite answer the reset doesn't
    // run.
    if (!dirty.ok())
        return dirty.error();
    if (dirty.value()) {
        monitor->fail(QStringLiteral("Reset failed"));
        return ResultError(ResultError::Kind::generic,
                           QStringLiteral("Reset (--hard) would discard your local changes. Stash them first."));
    }
    // The closing "--" makes git read the id as a revision, never as the name of a file.
    const auto done = runOperationInModule(
        gitModule, {QStringLiteral("reset"), QStringLiteral("--hard"), sha.hexString(), QStringLiteral("--")},
        {.monitor = monitor});
    if (!done.ok()) {
        monitor->fail(QStringLiteral("Reset failed"));
        return done.error();
    }
    monitor->update(100, "Reset to '" + sha.shortHexString() + "'", krel::JobMonitorState::succeeded);
    return std::monostate();
}

} // namespace

krel::GitResult<std::monostate> SyncBranchGitCommand::execute(GitModule& gitModule, SyncAction action,
                                                              const RemoteBranch& remoteBranch,
                                                              const std::shared_ptr<krel::JobMonitor>& monitor)
{
    switch (action) {
    case SyncAction::none:
        return std::monostate();
    case SyncAction::rebase: {
        // The id is appended last, after whatever arguments the signing helper put together,
        // because rebase takes its upstream as a positional argument.
        QStringList arguments = signingCommand(gitModule, QStringLiteral("rebase"), {});
        arguments << remoteBranch.sha().hexString();
        return runOperationInModule(gitModule, arguments, {.monitor = monitor});
    }
    case SyncAction::merge:
        return MergeGitCommand::execute(gitModule, remoteBranch, MergeType::fastForward, monitor);
    case SyncAction::reset:
        return reset(gitModule, remoteBranch.sha(), monitor);
    }
    return std::monostate();
}
