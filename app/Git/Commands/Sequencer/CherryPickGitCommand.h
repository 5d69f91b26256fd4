#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"

#include <memory>
#include <optional>
#include <variant>
#include <vector>

class GitModule;

// Applies commits onto the current branch, stepping over those that turn out empty there.
class CherryPickGitCommand {
public:
    // `parent`: the mainline parent number of a merge commit.
    static krel::GitResult<std::monostate> execute(GitModule& gitModule, const std::vector<Sha>& revisions,
                                                   bool noCommit, bool appendOriginSha, std::optional<int> parent,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);

    // While git stopped on a pick that came out empty, skips it and goes on; ends on the first
    // other answer. Picks applied before stay applied. A cancelled monitor stops the skipping.
    static krel::GitResult<std::monostate> skippingEmptyPicks(const GitModule& gitModule,
                                                              krel::GitResult<std::monostate> outcome,
                                                              const std::shared_ptr<krel::JobMonitor>& monitor = {});
    static bool isEmptyCherryPick(const krel::ResultError& error);
};
