#pragma once

#include "Git/Commands/Merge/MergeType.h"
#include "Git/Refs/Reference.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <memory>
#include <variant>

namespace krel {
class GitModule;
}

// Merges a branch into the current one, signing the merge commit when the repository signs.
// A merge that stops on conflicts is a failure carrying git's report.
class MergeGitCommand {
public:
    static krel::GitResult<std::monostate> execute(krel::GitModule& gitModule, const krel::Reference& source, MergeType option,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
