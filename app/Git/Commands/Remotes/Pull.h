#pragma once

#include "Git/Refs/RemoteBranch.h"
#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QStringList>

#include <memory>

namespace krel::git::remotes {

// git pull from one remote, merging or rebasing; the repository is left as git leaves it.
// Without `branch`, the current branch's configured upstream. `autostash`: git stashes the local
// changes and applies them when the pull, or the rebase it stopped in, ends. A merging pull keeps
// to pull.ff=only where the git configuration sets it.
GitResult<std::monostate> pull(const std::shared_ptr<const GitModule>& gitModule,
                               const std::shared_ptr<const Remote>& remote, const RemoteBranch* branch, bool rebase,
                               bool tags, const std::shared_ptr<JobMonitor>& monitor, bool autostash = false);

QStringList pullArguments(const Remote& remote, const RemoteBranch* branch, bool rebase, bool tags,
                          bool autostash = false, bool fastForwardOnly = false);

} // namespace krel::git::remotes
