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
// changes and applies them when the pull, or the rebase it stopped in, ends; without it git never
// stashes, whatever rebase.autoStash or merge.autoStash say. What the caller leaves open keeps to
// the git configuration: a merging pull to pull.ff=only, a rebasing one to rebase=merges.
GitResult<std::monostate> pull(const std::shared_ptr<const GitModule>& gitModule,
                               const std::shared_ptr<const Remote>& remote, const RemoteBranch* branch, bool rebase,
                               bool tags, const std::shared_ptr<JobMonitor>& monitor, bool autostash = false);

// What the user's git configuration says of a pull into the checked-out branch.
struct PullConfig {
    bool fastForwardOnly = false; // pull.ff=only
    bool rebaseMerges = false;    // branch.<name>.rebase, else pull.rebase, is "merges"
};
PullConfig readPullConfig(const GitModule& gitModule);

QStringList pullArguments(const Remote& remote, const RemoteBranch* branch, bool rebase, bool tags,
                          bool autostash = false, const PullConfig& config = {});

} // namespace krel::git::remotes
