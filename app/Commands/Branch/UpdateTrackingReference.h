#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"

namespace krel {

class SheetHost;

// Sets the upstream of a local branch, or removes it without one.
namespace UpdateTrackingReference {

void execute(SheetHost& host, LocalBranchPtr branch, RemoteBranchPtr upstream);

} // namespace UpdateTrackingReference

} // namespace krel
