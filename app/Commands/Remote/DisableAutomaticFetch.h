#pragma once

#include "Git/Remotes/Remote.h"

namespace krel {

class SheetHost;

// Switches the background fetch of a remote off, or back on.
namespace DisableAutomaticFetch {

void execute(SheetHost& host, RemotePtr remote);

} // namespace DisableAutomaticFetch

} // namespace krel
