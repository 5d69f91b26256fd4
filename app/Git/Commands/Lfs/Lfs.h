#pragma once

#include "Jobs/JobMonitor.h"
#include "GitValues/GitResult.h"

#include <memory>
#include <variant>

class GitModule;

namespace git::lfs {

// Sets LFS up for this repository only: its hooks and filters, not the user's configuration.
krel::GitResult<std::monostate> installLocally(const GitModule& gitModule,
                                               const std::shared_ptr<krel::JobMonitor>& monitor);

// Deletes old LFS files from the local store.
krel::GitResult<std::monostate> prune(const GitModule& gitModule, const std::shared_ptr<krel::JobMonitor>& monitor);

} // namespace git::lfs
