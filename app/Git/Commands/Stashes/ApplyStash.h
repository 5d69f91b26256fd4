#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <variant>

namespace krel {
class GitModule;
}

// Applies or pops a stash with its staged changes restored to the index; when git cannot
// restore the index it applies the stash to the work tree alone. `stash`: a reflog selector
// ("stash@{1}") or anything git takes for a stash commit. Blocks while git runs.
krel::GitResult<std::monostate> applyStash(const krel::GitModule& gitModule, const QString& stash, bool pop,
                                           const std::shared_ptr<krel::JobMonitor>& monitor);
