/*
 * Changes linked worktrees by running `git worktree` in the module. `add` and `remove` pass git's
 * result on as it is, while `prune` looks afterwards for what git left behind and turns that into
 * a failure.
 */
#include "Git/Commands/WorkingDirectory/Worktrees.h"

#include "Git/Repository/ModuleRun.h"


namespace krel::git::worktrees {

GitResult<std::monostate> add(const GitModule& gitModule, const QString& absolutePath, const QString& branch,
                                    const std::shared_ptr<JobMonitor>& monitor)
{
    return runOperationInModule(gitModule, {QStringLiteral("worktree"), QStringLiteral("add"), absolutePath, branch},
                                {.monitor = monitor});
}

GitResult<std::monostate> remove(const GitModule& gitModule, const QString& path, bool force, bool locked,
                                 const std::shared_ptr<JobMonitor>& monitor)
{
    QStringList arguments{QStringLiteral("worktree"), QStringLiteral("remove")};
    // `locked` counts only together with `force`. Without `force` no flag is sent, and git's
    // refusal of a changed or locked worktree comes back as the error.
    if (force)
        arguments.append(QStringLiteral("--force"));
    // Git overrides a lock only when told twice.
    if (force && locked)
        arguments.append(QStringLiteral("--force"));
    arguments.append(path);
    return runOperationInModule(gitModule, arguments, {.monitor = monitor});
}

GitResult<std::monostate> prune(const GitModule& gitModule)
{
    auto pruned = runOperationInModule(gitModule, {QStringLiteral("worktree"), QStringLiteral("prune")});
    if (!pruned.ok())
        return pruned;
    QStringList kept;
    // This has to follow the prune: a locked entry without a folder that is still there now is one
    // git kept.
    for (const LockedWorktree& locked : lockedWithoutFolder(gitModule)) {
        QString line = "The worktree '" + locked.path + "' is locked, so it was not pruned.";
        if (!locked.reason.isEmpty())
            line += " Reason: " + locked.reason;
        kept.append(line);
    }
    if (kept.isEmpty())
        return pruned;
    kept.append(QStringLiteral("Unlock it with 'git worktree unlock <path>', then prune again."));
    // The unlocked entries are already gone by now, so this failure does not mean that nothing was
    // pruned.
    return ResultError(ResultError::Kind::generic, kept.join(u'\n'));
}

} // namespace krel::git::worktrees
