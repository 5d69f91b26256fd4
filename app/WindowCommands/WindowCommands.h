#pragma once

namespace krel {

struct InterfaceServices;

// Lets the custom-command menu items and the error sheet's repairs (identity, account token,
// commit without hooks) reach their commands.
void installWindowCommands();
// The window actions that open windows and sheets (open, new repository, accounts, SSH keys,
// repository settings, statistics, overview, bisect), handed to their commands, and the alert
// for a folder that could not be opened.
void addWindowCommands(InterfaceServices& services);

} // namespace krel
