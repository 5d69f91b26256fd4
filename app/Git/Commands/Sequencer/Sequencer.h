#pragma once

#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"
#include "GitValues/GitResult.h"

#include <QString>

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
GitResult<std::monostate> cherryPick(GitModule& gitModule, const std::vector<Sha>& revisions, bool noCommit,
                                     bool appendOriginSha, std::optional<int> parent,
                                     const std::shared_ptr<JobMonitor>& monitor);

// Goes on with a cherry-pick that stopped, stepping over picks that turn out empty.
GitResult<std::monostate> continueCherryPick(const GitModule& gitModule);

// Goes on with a cherry-pick that stopped, leaving out the commit it stopped at.
GitResult<std::monostate> skipCherryPick(const GitModule& gitModule);

// Ends a cherry-pick that stopped, back to the state before it.
GitResult<std::monostate> abortCherryPick(const GitModule& gitModule);

// Reverts one commit: as a new commit (`commit`), or as changes left staged.
// `parent`: the mainline parent number of a merge commit.
GitResult<std::monostate> revert(GitModule& gitModule, const Sha& sha, bool commit, std::optional<int> parent,
                                 const std::shared_ptr<JobMonitor>& monitor);

// Ends a revert that stopped, back to the state before it.
GitResult<std::monostate> abortRevert(const GitModule& gitModule);

// Where aborting a stopped sequence of picks or reverts takes the branch back to, once some of
// them were committed: the commit it started from, and the checked-out branch (none when HEAD is
// detached). None while no pick of the sequence is committed yet.
struct SequenceStart {
    QString commit;
    QString head;
    std::optional<QString> branch;
};
std::optional<SequenceStart> sequenceStart(const GitModule& gitModule);

} // namespace krel::git::sequencer
