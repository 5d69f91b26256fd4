#pragma once

namespace krel {

struct InterfaceServices;

// Lets the custom-command menu items, the error sheet's repairs (identity, account token, commit
// without hooks) and a folder that failed to open reach their commands.
void installWindowCommands();
// The window actions that open windows and sheets (open, new repository, accounts, SSH keys,
// repository settings, statistics, overview, bisect), handed to their commands.
void addWindowCommands(InterfaceServices& services);

} // namespace krel
