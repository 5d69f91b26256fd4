#pragma once

#include "Jobs/JobMonitor.h"
#include "GitValues/GitResult.h"

#include <QString>

#include <memory>
#include <variant>

namespace krel {
class GitModule;
}

namespace krel::git::submodules {

// Clones `url` into `folder` of the work tree and records it as a submodule.
krel::GitResult<std::monostate> add(const krel::GitModule& gitModule, const QString& url, const QString& folder,
                                    const std::shared_ptr<krel::JobMonitor>& monitor);

// Checks out the submodule at `folder` and its own submodules at the recorded commits.
krel::GitResult<std::monostate> updateRecursively(const krel::GitModule& gitModule, const QString& folder,
                                                  const std::shared_ptr<krel::JobMonitor>& monitor);

} // namespace krel::git::submodules
