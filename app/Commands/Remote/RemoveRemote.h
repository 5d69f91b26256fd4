#pragma once

#include "Git/Remotes/Remote.h"

namespace krel {

class SheetHost;

// Asks, then deletes a remote with its remote-tracking branches.
namespace RemoveRemote {

void execute(SheetHost& host, RemotePtr remote);

} // namespace RemoveRemote

} // namespace krel
