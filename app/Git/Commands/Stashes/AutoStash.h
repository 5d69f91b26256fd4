#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace krel {

class GitModule;

// The stash an operation makes of the local changes before it moves HEAD and gives back after.
// It is known by its commit id, so that only the stash this run made is ever popped, wherever
// other stashes moved it on the list. Blocks while git runs.
namespace autostash {

// The id of the stash made; nothing when there were no local changes.
GitResult<std::optional<Sha>> save(const GitModule& gitModule, const QString& message,
                             const std::shared_ptr<JobMonitor>& monitor);
// Pops the stash with that id; an error naming it when it is no longer on the list or git could
// not put the changes back.
GitResult<std::monostate> pop(const GitModule& gitModule, const Sha& stash,
                              const std::shared_ptr<JobMonitor>& monitor);
// A pop that stopped on conflicts or failed: the stash still holds the local changes.
bool stoppedReapplying(const ResultError& error);
// The error of a run stopped while its stash still holds the local changes.
ResultError keptInStash(const Sha& stash);
// The error of a run that failed and could not pop its stash back: both failures; the pop's says
// where the local changes are.
ResultError keptInStash(const ResultError& failure, const ResultError& popFailure);

} // namespace autostash

} // namespace krel
