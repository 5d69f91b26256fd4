#pragma once

#include "Jobs/JobMonitor.h"
#include "GitValues/GitResult.h"

#include <memory>
#include <variant>

namespace krel {
class GitModule;
}

namespace krel::git::lfs {

// Sets LFS up for this repository only: its hooks and filters, not the user's configuration.
krel::GitResult<std::monostate> installLocally(const krel::GitModule& gitModule,
                                               const std::shared_ptr<krel::JobMonitor>& monitor);

// Deletes old LFS files from the local store.
krel::GitResult<std::monostate> prune(const krel::GitModule& gitModule, const std::shared_ptr<krel::JobMonitor>& monitor);

} // namespace krel::git::lfs
