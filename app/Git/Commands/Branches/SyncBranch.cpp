/*
 * Brings the checked-out branch to its remote branch by the chosen action and passes back the
 * result of the operation that ran. Rebase and reset work from the remote branch's commit id,
 * while merge is handed the branch itself. The hard reset goes through a guard here that stops it
 * on uncommitted changes to tracked files.
 */
#include "Git/Commands/Branches/SyncBranch.h"

#include "Git/Commands/Branches/Branches.h"
#include "Git/Commands/Merge/Merge.h"
#include "Git/Commands/Rebase/Rebase.h"
#include "Git/Commands/RepositoryStatus/Status.h"

namespace krel::git::branches {

namespace {

GitResult<std::monostate> resetWhenClean(const GitModule& gitModule, const Sha& sha,
                                const std::shared_ptr<JobMonitor>& monitor)
{
    // The check has to come before the reset, since uncommitted work can't be brought back
    // afterwards; a check that itself fails stops the reset too.
    const auto dirty = git::status::hasTrackedChanges(gitModule);
    if (!dirty.ok())
        return dirty.error();
    if (dirty.value()) {
        monitor->fail(QStringLiteral("Reset failed"));
        return ResultError(ResultError::Kind::generic,
                           QStringLiteral("Reset (--hard) would discard your local changes. Stash them first."));
    }
    const auto done = reset(gitModule, ResetMode::hard, sha, monitor);
    if (!done.ok()) {
        monitor->fail(QStringLiteral("Reset failed"));
        return done.error();
    }
    monitor->update(100, "Reset to '" + sha.shortHexString() + "'", JobMonitorState::succeeded);
    return std::monostate();
}

} // namespace

GitResult<std::monostate> sync(GitModule& gitModule, SyncAction action,
                               const RemoteBranch& remoteBranch,
                               const std::shared_ptr<JobMonitor>& monitor)
{
    switch (action) {
    case SyncAction::none:
        return std::monostate();
    case SyncAction::rebase:
        return git::rebase::onto(gitModule, remoteBranch.sha().hexString(), std::nullopt, {}, monitor);
    case SyncAction::merge:
        return git::merge::run(gitModule, remoteBranch, MergeType::fastForward, monitor);
    case SyncAction::reset:
        return resetWhenClean(gitModule, remoteBranch.sha(), monitor);
    }
    // Reached just for a value outside the four enumerators, which then counts as success with
    // nothing done.
    return std::monostate();
}

} // namespace krel::git::branches
