#pragma once

#include "Git/Refs/LocalBranch.h"

namespace krel {

class SheetHost;

// Brings a branch that is behind its upstream up to the remote's state, as a job: a
// fast-forward-only pull for the checked-out branch, a fetch into the branch for any other.
namespace FastForwardPull {

void execute(SheetHost& host, LocalBranchPtr branch);

} // namespace FastForwardPull

} // namespace krel
