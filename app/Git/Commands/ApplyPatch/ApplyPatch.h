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
GitResult<std::monostate> applyFile(const GitModule& gitModule, const QString& absolutePath,
                                    const std::shared_ptr<JobMonitor>& monitor);

// Applies a file of mail-formatted patches as new commits, merging three-way; a conflict leaves
// the repository applying patches, for `continueApplying` or `abortApplying`; a patch that does
// not apply without conflicts is abandoned at once, with every patch before it.
GitResult<std::monostate> applyAsCommits(GitModule& gitModule, const QString& patchPath,
                                         const std::shared_ptr<JobMonitor>& monitor);

// Goes on with patches that stopped; a patch left with no change is skipped.
GitResult<std::monostate> continueApplying(const GitModule& gitModule);

// Abandons patches that stopped, back to the HEAD from before.
GitResult<std::monostate> abortApplying(const GitModule& gitModule);

} // namespace krel::git::patches
