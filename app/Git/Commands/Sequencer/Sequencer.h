#pragma once

#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"
#include "GitValues/GitResult.h"

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace krel {
class GitModule;
}

// Cherry-picks and reverts.
namespace krel::git::sequencer {

// Applies commits onto the current branch, stepping over those that turn out empty there.
// `parent`: the mainline parent number of a merge commit.
krel::GitResult<std::monostate> cherryPick(krel::GitModule& gitModule, const std::vector<krel::Sha>& revisions, bool noCommit,
                                           bool appendOriginSha, std::optional<int> parent,
                                           const std::shared_ptr<krel::JobMonitor>& monitor);

// Goes on with a cherry-pick that stopped, stepping over picks that turn out empty.
krel::GitResult<std::monostate> continueCherryPick(const krel::GitModule& gitModule);

// Ends a cherry-pick that stopped, back to the state before it.
krel::GitResult<std::monostate> abortCherryPick(const krel::GitModule& gitModule);

// Reverts one commit: as a new commit (`commit`), or as changes left staged.
// `parent`: the mainline parent number of a merge commit.
krel::GitResult<std::monostate> revert(krel::GitModule& gitModule, const krel::Sha& sha, bool commit, std::optional<int> parent,
                                       const std::shared_ptr<krel::JobMonitor>& monitor);

// Ends a revert that stopped, back to the state before it.
krel::GitResult<std::monostate> abortRevert(const krel::GitModule& gitModule);

} // namespace krel::git::sequencer
