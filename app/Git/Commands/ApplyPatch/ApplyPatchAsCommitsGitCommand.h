#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <variant>

class GitModule;

// Applies a file of mail-formatted patches as new commits, merging three-way; a conflict leaves
// the repository applying patches, for the continue or abort command.
class ApplyPatchAsCommitsGitCommand {
public:
    static krel::GitResult<std::monostate> execute(GitModule& gitModule, const QString& patchPath,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
