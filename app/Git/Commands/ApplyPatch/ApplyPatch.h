#pragma once

#include "Jobs/JobMonitor.h"
#include "GitValues/GitResult.h"

#include <QString>

#include <memory>
#include <variant>

namespace krel {
class GitModule;
}

// Patch files applied to the working tree or as commits.
namespace krel::git::patches {

// Applies the patch file at `absolutePath` to the working tree, falling back to a three-way merge.
krel::GitResult<std::monostate> applyFile(const krel::GitModule& gitModule, const QString& absolutePath,
                                          const std::shared_ptr<krel::JobMonitor>& monitor);

// Applies a file of mail-formatted patches as new commits, merging three-way; a conflict leaves
// the repository applying patches, for `continueApplying` or `abortApplying`.
krel::GitResult<std::monostate> applyAsCommits(krel::GitModule& gitModule, const QString& patchPath,
                                               const std::shared_ptr<krel::JobMonitor>& monitor);

// Goes on with patches that stopped; a patch left with no change is skipped.
krel::GitResult<std::monostate> continueApplying(const krel::GitModule& gitModule);

// Abandons patches that stopped, back to the HEAD from before.
krel::GitResult<std::monostate> abortApplying(const krel::GitModule& gitModule);

} // namespace krel::git::patches
