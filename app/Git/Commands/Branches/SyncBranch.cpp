#include "Git/Commands/Branches/SyncBranch.h"

#include "Git/Commands/Branches/Branches.h"
#include "Git/Commands/Merge/Merge.h"
#include "Git/Commands/Rebase/Rebase.h"
#include "Git/Commands/RepositoryStatus/Status.h"

using namespace krel;

using krel::ResultError;

namespace {

krel::GitResult<std::monostate> resetWhenClean(const GitModule& gitModule, const Sha& sha,
                                      const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const auto dirty = git::status::hasTrackedChanges(gitModule);
    if (!dirty.ok())
        return dirty.error();
    if (dirty.value()) {
        monitor->fail(QStringLiteral("Reset failed"));
        return ResultError(ResultError::Kind::generic,
                           QStringLiteral("Reset (--hard) would discard your local changes. Stash them first."));
    }
    const auto done = krel::git::branches::reset(gitModule, git::branches::ResetMode::hard, sha, monitor);
    if (!done.ok()) {
        monitor->fail(QStringLiteral("Reset failed"));
        return done.error();
    }
    monitor->update(100, "Reset to '" + sha.shortHexString() + "'", krel::JobMonitorState::succeeded);
    return std::monostate();
}

} // namespace

krel::GitResult<std::monostate> krel::git::branches::sync(GitModule& gitModule, SyncAction action,
                                                    const RemoteBranch& remoteBranch,
                                                    const std::shared_ptr<krel::JobMonitor>& monitor)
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
    return std::monostate();
}
