#pragma once

#include "Git/Refs/RemoteBranch.h"

namespace krel {

class SheetHost;

// Shows the sheet that makes a local branch tracking a remote branch, then refreshes everything.
namespace TrackRemoteBranch {

void execute(SheetHost& host, RemoteBranchPtr remoteBranch);

} // namespace TrackRemoteBranch

} // namespace krel
