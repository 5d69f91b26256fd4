#pragma once

namespace krel {

// Hands the window actions that open windows and sheets (open, new repository, accounts, SSH
// keys, repository settings, statistics, treemap, bisect) to their commands, and lets the custom-command menu
// items and the error sheet's identity repair reach theirs.
void installWindowCommands();

} // namespace krel
