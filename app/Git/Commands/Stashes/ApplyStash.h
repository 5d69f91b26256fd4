#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <variant>

namespace krel {
class GitModule;
}

namespace krel::git::stashes {

// Applies or pops a stash with its staged changes restored to the index; when git cannot
// restore the index it applies the stash to the work tree alone and keeps it, since only the
// stash then still knows what was staged. `stash`: a reflog selector
// ("stash@{1}") or anything git takes for a stash commit. Blocks while git runs.
GitResult<std::monostate> applyStash(
    const GitModule& gitModule, const QString& stash, bool pop, const std::shared_ptr<JobMonitor>& monitor);

} // namespace krel::git::stashes
