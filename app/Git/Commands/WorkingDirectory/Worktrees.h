#pragma once

#include "Jobs/JobMonitor.h"
#include "GitValues/GitResult.h"

#include <QString>

#include <memory>
#include <variant>

namespace krel {
class GitModule;
}

namespace krel::git::worktrees {

// A linked worktree at `absolutePath` with `branch` checked out.
krel::GitResult<std::monostate> add(const krel::GitModule& gitModule, const QString& absolutePath, const QString& branch,
                                    const std::shared_ptr<krel::JobMonitor>& monitor);

// `force` removes a worktree with local changes, which are lost.
krel::GitResult<std::monostate> remove(const krel::GitModule& gitModule, const QString& path, bool force,
                                       const std::shared_ptr<krel::JobMonitor>& monitor);

// Forgets worktrees whose folders are gone.
krel::GitResult<std::monostate> prune(const krel::GitModule& gitModule);

} // namespace krel::git::worktrees
