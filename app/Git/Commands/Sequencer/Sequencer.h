#pragma once

#include "Models/GitResult.h"

#include <variant>

class GitModule;

namespace git::sequencer {

// Ends a cherry-pick that stopped, back to the state before it.
krel::GitResult<std::monostate> abortCherryPick(const GitModule& gitModule);

} // namespace git::sequencer
