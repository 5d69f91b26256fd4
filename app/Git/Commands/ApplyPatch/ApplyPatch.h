#pragma once

#include "Jobs/JobMonitor.h"
#include "Models/GitResult.h"

#include <QString>

#include <memory>
#include <variant>

class GitModule;

namespace git::patches {

// Applies the patch file at `absolutePath` to the working tree, falling back to a three-way merge.
krel::GitResult<std::monostate> applyFile(const GitModule& gitModule, const QString& absolutePath,
                                          const std::shared_ptr<krel::JobMonitor>& monitor);

} // namespace git::patches
