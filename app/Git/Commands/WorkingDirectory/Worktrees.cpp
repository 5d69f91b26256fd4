#include "Git/Commands/WorkingDirectory/Worktrees.h"

#include "Git/Commands/ModuleRun.h"

using namespace krel;

namespace krel::git::worktrees {

krel::GitResult<std::monostate> add(const GitModule& gitModule, const QString& absolutePath, const QString& branch,
                                    const std::shared_ptr<krel::JobMonitor>& monitor)
{
    return runOperationInModule(gitModule, {QStringLiteral("worktree"), QStringLiteral("add"), absolutePath, branch},
                                {.monitor = monitor});
}

krel::GitResult<std::monostate> remove(const GitModule& gitModule, const QString& path, bool force,
                                       const std::shared_ptr<krel::JobMonitor>& monitor)
{
    QStringList arguments{QStringLiteral("worktree"), QStringLiteral("remove")};
    if (force)
        arguments.append(QStringLiteral("--force"));
    arguments.append(path);
    return runOperationInModule(gitModule, arguments, {.monitor = monitor});
}

krel::GitResult<std::monostate> prune(const GitModule& gitModule)
{
    return runOperationInModule(gitModule, {QStringLiteral("worktree"), QStringLiteral("prune")});
}

} // namespace krel::git::worktrees
