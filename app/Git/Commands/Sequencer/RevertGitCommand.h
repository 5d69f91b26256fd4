#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"

#include <memory>
#include <optional>
#include <variant>

class GitModule;

// Reverts one commit: as a new commit (`commit`), or as changes left staged.
class RevertGitCommand {
public:
    // `parent`: the mainline parent number of a merge commit.
    static krel::GitResult<std::monostate> execute(GitModule& gitModule, const Sha& sha, bool commit,
                                                   std::optional<int> parent,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
