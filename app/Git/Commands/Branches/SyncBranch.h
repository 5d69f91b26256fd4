#pragma once

#include "Git/Refs/RemoteBranch.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <memory>
#include <variant>

namespace krel {

class GitModule;

// What brings a checked-out branch together with its diverged remote branch; the values are the
// tags of the checkout-and-sync sheet's pop-up.
enum class SyncAction : uint8_t { none = 0, rebase = 1, merge = 2, reset = 3 };

} // namespace krel

namespace krel::git::branches {

// Runs on the checked-out branch. A hard reset is refused while tracked files have local
// changes, which it would throw away.
GitResult<std::monostate> sync(GitModule& gitModule, SyncAction action, const RemoteBranch& remoteBranch,
                               const std::shared_ptr<JobMonitor>& monitor);

} // namespace krel::git::branches
