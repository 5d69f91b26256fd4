#pragma once

#include "Git/Remotes/Remote.h"
#include "Git/Remotes/RemoteBranch.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <memory>

// git pull from one remote, merging or rebasing; the repository is left as git leaves it.
class PullGitCommand {
public:
    // Without `branch`, the current branch's configured upstream. `autostash`: git stashes the
    // local changes and applies them when the pull, or the rebase it stopped in, ends.
    static krel::GitResult<std::monostate> execute(const std::shared_ptr<const krel::GitModule>& gitModule,
                                                   const std::shared_ptr<const krel::Remote>& remote,
                                                   const krel::RemoteBranch* branch, bool rebase, bool tags,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor,
                                                   bool autostash = false);

    static QStringList arguments(const krel::Remote& remote, const krel::RemoteBranch* branch, bool rebase, bool tags,
                                 bool autostash = false);
};
